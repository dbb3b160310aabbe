-- The typed sheets' part of the territory's coverage (summary_coverage.sql), between
-- its leading part (counted_original.sql or counted_current.sql) and the coverage's
-- own: the registrations and the visits as that part takes them, from the sheets the
-- PEC keeps of every registration and visit, each version of a registration a row of
-- its own with its day, so that the state at the end of a past month can be told as
-- well as today's.
-- - Registered households: each household's latest registration sheet up to the
--   month's end (its versions share co_unico_domicilio; the latest by day, then by
--   row), when that sheet is of a dwelling (property type 1, written "1" or "01"),
--   active and not refused. A first registration leaves st_ativo empty (the
--   data-exchange dictionary fills it on updates only), so only a sheet that says 0
--   is inactive. Its team, micro-area and agent are that sheet's: the professional
--   who typed it (co_cds_prof_cadastrante), under the names the leading part gives
--   that professional row.
-- - Registered people: each person's latest individual registration sheet up to the
--   month's end (a person told by CPF, else CNS, else the sheet's origin), unless
--   inactive, refused, or of a person who died before the month ended (dt_obito). The
--   sheets hold no other reason a person left: one who moved out counts until their
--   registration is made inactive.
-- - Families: those of each household's latest sheet (tb_cds_domicilio_familia) that
--   have not moved, by their responsible's CNS and CPF. The sheets have no citizen
--   rows: no identity of that kind.
-- - The visits: those the report counts (a sheet of a professional row of contados)
--   of the twelve months from :desde to :ate, each by the household's identity from
--   the e-SUS Território app (co_uuid_origem_fcd) and the citizen's CNS and CPF.
-- The professional row of contados stands for both the team and the agent: it is of
-- one team, and names the professionals of its CNS.
, domicilios as (
    select h.co_seq_cds_cad_domiciliar as registro, h.domicilio, h.co_cds_prof_cadastrante as equipe,
    h.co_cds_prof_cadastrante as profissional, h.nu_micro_area
    from (
        select distinct on (right(btrim(d.co_unico_domicilio), 36)) d.co_seq_cds_cad_domiciliar,
        right(btrim(d.co_unico_domicilio), 36) as domicilio, d.co_cds_prof_cadastrante, d.nu_micro_area,
        d.tp_cds_imovel, d.st_ativo, d.st_recusa_cad
        from tb_cds_cad_domiciliar d
        where d.dt_cad_domiciliar < cast(:ate as timestamp)
        and coalesce(btrim(d.co_unico_domicilio), '') <> ''
        order by right(btrim(d.co_unico_domicilio), 36), d.dt_cad_domiciliar desc, d.co_seq_cds_cad_domiciliar desc
    ) h
    join tb_cds_tipo_imovel i on i.co_cds_tipo_imovel = h.tp_cds_imovel
    where ltrim(btrim(i.no_identificador), '0') = '1'
    and coalesce(h.st_ativo, 1) = 1
    and coalesce(h.st_recusa_cad, 0) <> 1
), pessoas as (
    select p.co_seq_cds_cad_individual as registro, p.co_cds_prof_cadastrante as equipe,
    p.co_cds_prof_cadastrante as profissional, p.nu_micro_area, p.cns, p.cpf, cast(null as text) as cidadao,
    coalesce(p.st_responsavel_familiar, 0) = 1 as responsavel, p.cns_responsavel, p.cpf_responsavel,
    cast(null as text) as cidadao_responsavel
    from (
        select distinct on (r.pessoa) r.*
        from (
            select i.co_seq_cds_cad_individual, i.dt_cad_individual, i.co_cds_prof_cadastrante, i.nu_micro_area,
            i.st_ficha_inativa, i.st_recusa_cad, i.dt_obito, i.st_responsavel_familiar,
            nullif(nullif(btrim(i.nu_cns_cidadao), ''), '-') as cns,
            nullif(nullif(btrim(i.nu_cpf_cidadao), ''), '-') as cpf,
            nullif(nullif(btrim(i.nu_cartao_sus_responsavel), ''), '-') as cns_responsavel,
            nullif(nullif(btrim(i.nu_cpf_responsavel), ''), '-') as cpf_responsavel,
            coalesce('cpf ' || nullif(nullif(btrim(i.nu_cpf_cidadao), ''), '-'),
                     'cns ' || nullif(nullif(btrim(i.nu_cns_cidadao), ''), '-'),
                     'ficha ' || right(btrim(i.co_unico_ficha_origem), 36),
                     'linha ' || i.co_seq_cds_cad_individual) as pessoa
            from tb_cds_cad_individual i
            where i.dt_cad_individual < cast(:ate as timestamp)
        ) r
        order by r.pessoa, r.dt_cad_individual desc, r.co_seq_cds_cad_individual desc
    ) p
    where coalesce(p.st_ficha_inativa, 0) <> 1
    and coalesce(p.st_recusa_cad, 0) <> 1
    and not coalesce(p.dt_obito < cast(:ate as timestamp), false)
), familias as (
    select h.domicilio, nullif(nullif(btrim(f.nu_cartao_sus), ''), '-') as cns,
    nullif(nullif(btrim(f.nu_cpf_cidadao), ''), '-') as cpf, cast(null as text) as cidadao
    from domicilios h
    join tb_cds_domicilio_familia f on f.co_cds_cad_domiciliar = h.registro
    where coalesce(f.st_mudanca, 0) <> 1
), identidades as (
    -- The visit rows of the twelve months the report counts, by the identities they
    -- name together: a visit's day as a time key YYYYMMDD, its month among the twelve
    -- from :desde's.
    select nullif(right(btrim(w.co_uuid_origem_fcd), 36), '') as domicilio,
    nullif(nullif(btrim(w.nu_cartao_sus), ''), '-') as cns, nullif(nullif(btrim(w.nu_cpf_cidadao), ''), '-') as cpf,
    cast(null as text) as cidadao, max(w.dia) as ultima,
    max(w.dia) filter (where btrim(o.no_identificador) = '1') as ultima_feita,
    bit_or(cast(1 as bigint) << w.mes) as meses,
    bit_or(cast(1 as bigint) << w.mes) filter (where btrim(o.no_identificador) = '1') as meses_feitos
    from (
        select v.co_uuid_origem_fcd, v.nu_cartao_sus, v.nu_cpf_cidadao, v.co_cds_visita_dom_desfecho,
        cast(to_char(j.dt_ficha, 'YYYYMMDD') as bigint) as dia,
        cast((extract(year from j.dt_ficha) - extract(year from cast(:desde as date))) * 12
             + extract(month from j.dt_ficha) - extract(month from cast(:desde as date)) as integer) as mes
        from tb_cds_visita_domiciliar v
        join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = v.co_cds_ficha_visita_domiciliar
        where j.dt_ficha >= cast(:desde as timestamp)
        and j.dt_ficha < cast(:ate as timestamp)
        and j.co_cds_prof in (select c.co_cds_prof from contados c)
    ) w
    left join tb_cds_visita_dom_desfecho o on o.co_cds_visita_dom_desfecho = w.co_cds_visita_dom_desfecho
    group by 1, 2, 3, 4
), nomes_equipes as (
    select distinct c.co_cds_prof as equipe, c.unidade from contados c
), nomes_profissionais as (
    select c.co_cds_prof as profissional, c.profissional as nome from contados c
)
