-- The typed sheets' part of the territory's coverage (summary_coverage.sql), between
-- its leading part (counted_original.sql or counted_current.sql) and the coverage's
-- own: the registrations and the visits as that part takes them, from the sheets the
-- PEC keeps of every registration and visit, each version of a registration a row of
-- its own with its day, so that the state at the end of a past month can be told as
-- well as today's.
-- - Household registrations: every sheet up to the month's end (the versions of one
--   household share co_unico_domicilio; ordered by day, then by row), and whether it
--   counts: of a dwelling (property type 1, written "1" or "01"), active and not
--   refused. A first registration leaves st_ativo empty (the data-exchange dictionary
--   fills it on updates only), so only a sheet that says 0 is inactive. Team,
--   micro-area and agent are the sheet's: the professional who typed it
--   (co_cds_prof_cadastrante), under the names the leading part gives that
--   professional row.
-- - Individual registrations: every sheet up to the month's end, and whether it
--   counts: not inactive, refused, or of a person who died before the month ended
--   (dt_obito). The sheets hold no other reason a person left: one who moved out
--   counts until their registration is made inactive.
-- - Families: those of each household sheet (tb_cds_domicilio_familia) that have not
--   moved, by their responsible's CNS and CPF. The sheets have no citizen rows: no
--   identity of that kind.
-- - The visits: those the report counts (a sheet of a professional row of contados)
--   of the twelve months from :desde to :ate, each by the household's identity from
--   the e-SUS Território app (co_uuid_origem_fcd) and the citizen's CNS and CPF.
-- The professional row of contados stands for both the team and the agent: it is of
-- one team, and names the professionals of its CNS.
, cadastros_domicilio as (
    select d.co_seq_cds_cad_domiciliar as registro, d.co_unico_domicilio as origem, d.dt_cad_domiciliar as tempo,
    d.co_cds_prof_cadastrante as equipe, d.co_cds_prof_cadastrante as profissional, d.nu_micro_area,
    coalesce(ltrim(btrim(i.no_identificador), '0') = '1', false) and coalesce(d.st_ativo, 1) = 1
        and coalesce(d.st_recusa_cad, 0) <> 1 as conta
    from tb_cds_cad_domiciliar d
    left join tb_cds_tipo_imovel i on i.co_cds_tipo_imovel = d.tp_cds_imovel
    where d.dt_cad_domiciliar < cast(:ate as timestamp)
), cadastros_pessoa as (
    select i.co_seq_cds_cad_individual as registro, i.co_unico_ficha_origem as origem, i.dt_cad_individual as tempo,
    i.co_cds_prof_cadastrante as equipe, i.co_cds_prof_cadastrante as profissional, i.nu_micro_area,
    i.nu_cns_cidadao as cns, i.nu_cpf_cidadao as cpf, cast(null as text) as cidadao,
    coalesce(i.st_responsavel_familiar, 0) = 1 as responsavel, i.nu_cartao_sus_responsavel as cns_responsavel,
    i.nu_cpf_responsavel as cpf_responsavel, cast(null as text) as cidadao_responsavel,
    coalesce(i.st_ficha_inativa, 0) <> 1 and coalesce(i.st_recusa_cad, 0) <> 1
        and not coalesce(i.dt_obito < cast(:ate as timestamp), false) as conta
    from tb_cds_cad_individual i
    where i.dt_cad_individual < cast(:ate as timestamp)
), familias_cadastradas as (
    select f.co_cds_cad_domiciliar as registro, f.nu_cartao_sus as cns, f.nu_cpf_cidadao as cpf,
    cast(null as text) as cidadao
    from tb_cds_domicilio_familia f
    where coalesce(f.st_mudanca, 0) <> 1
), identidades as (
    -- The visit rows of the twelve months the report counts, by the identities they
    -- name together, as they are written: a visit's day as a time key YYYYMMDD, its
    -- month among the twelve from :desde's.
    select w.co_uuid_origem_fcd as domicilio, w.nu_cartao_sus as cns, w.nu_cpf_cidadao as cpf,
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
