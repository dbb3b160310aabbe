-- The warehouse's part of the territory's coverage (summary_coverage.sql), between its
-- leading part (counted_warehouse.sql) and the coverage's own: the registrations and
-- the visits as that part takes them, from the PEC's warehouse.
-- - Registered households: each household's latest registration up to the month's
--   end (its versions share nu_uuid_ficha_origem; the latest by day, then by row), when
--   that registration is of a dwelling (property type 1, written "1" or "01"), active
--   (st_ativo 1) and not refused. Its team, micro-area and agent are that
--   registration's: the professional who registered the household, or last updated it.
-- - Registered people: each person's latest individual registration up to the month's
--   end (a person told by CPF, else CNS, else the registration's origin, so that one
--   person under two citizen rows is one person), unless inactive, refused or closed
--   by death (135) or a move out of the territory (136). Team, micro-area and agent as
--   for households, from the person's own registration.
-- - Families: those of each household's latest registration (tb_fat_cad_dom_familia)
--   that have not moved, by their responsible's CNS, CPF and citizen row.
-- - The visits: those the report counts (counted_warehouse.sql) of the twelve months
--   from :desde to :ate (dates as text, yyyy-mm-dd, as time keys), each by the
--   household's identity from the e-SUS Território app (co_uuid_origem_fcd) and the
--   citizen's CNS, CPF and citizen row.
, domicilios as (
    select h.co_seq_fat_cad_domiciliar as registro, h.domicilio, h.co_dim_equipe as equipe,
    h.co_dim_profissional as profissional, h.nu_micro_area
    from (
        select distinct on (right(btrim(d.nu_uuid_ficha_origem), 36)) d.co_seq_fat_cad_domiciliar,
        right(btrim(d.nu_uuid_ficha_origem), 36) as domicilio, d.co_dim_equipe, d.co_dim_profissional,
        d.nu_micro_area, d.co_dim_tipo_imovel, d.st_ativo, d.st_recusa_cadastro
        from tb_fat_cad_domiciliar d
        where d.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
        and coalesce(btrim(d.nu_uuid_ficha_origem), '') <> ''
        order by right(btrim(d.nu_uuid_ficha_origem), 36), d.co_dim_tempo desc, d.co_seq_fat_cad_domiciliar desc
    ) h
    join tb_dim_tipo_imovel i on i.co_seq_dim_tipo_imovel = h.co_dim_tipo_imovel
    where ltrim(btrim(i.nu_identificador), '0') = '1'
    and h.st_ativo = 1
    and coalesce(h.st_recusa_cadastro, 0) <> 1
), pessoas as (
    select p.co_seq_fat_cad_individual as registro, p.co_dim_equipe as equipe, p.co_dim_profissional as profissional,
    p.nu_micro_area, p.cns, p.cpf, cast(p.co_fat_cidadao_pec as text) as cidadao,
    coalesce(p.st_responsavel_familiar, 0) = 1 as responsavel, p.cns_responsavel, p.cpf_responsavel,
    cast(p.co_fat_cidadao_pec_responsvl as text) as cidadao_responsavel
    from (
        select distinct on (r.pessoa) r.*
        from (
            select i.co_seq_fat_cad_individual, i.co_dim_tempo, i.co_dim_equipe, i.co_dim_profissional,
            i.nu_micro_area, i.st_ficha_inativa, i.st_recusa_cadastro, i.co_dim_tipo_saida_cadastro,
            i.co_fat_cidadao_pec, i.st_responsavel_familiar, i.co_fat_cidadao_pec_responsvl,
            nullif(nullif(btrim(i.nu_cns), ''), '-') as cns,
            nullif(nullif(btrim(i.nu_cpf_cidadao), ''), '-') as cpf,
            nullif(nullif(btrim(i.nu_cns_responsavel), ''), '-') as cns_responsavel,
            nullif(nullif(btrim(i.nu_cpf_responsavel), ''), '-') as cpf_responsavel,
            coalesce('cpf ' || nullif(nullif(btrim(i.nu_cpf_cidadao), ''), '-'),
                     'cns ' || nullif(nullif(btrim(i.nu_cns), ''), '-'),
                     'ficha ' || right(btrim(i.nu_uuid_ficha_origem), 36),
                     'linha ' || i.co_seq_fat_cad_individual) as pessoa
            from tb_fat_cad_individual i
            where i.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
        ) r
        order by r.pessoa, r.co_dim_tempo desc, r.co_seq_fat_cad_individual desc
    ) p
    left join tb_dim_tipo_saida_cadastro s on s.co_seq_dim_tipo_saida_cadastro = p.co_dim_tipo_saida_cadastro
    where coalesce(p.st_ficha_inativa, 0) <> 1
    and coalesce(p.st_recusa_cadastro, 0) <> 1
    and coalesce(btrim(s.nu_identificador), '') not in ('135', '136')
), familias as (
    select h.domicilio, nullif(nullif(btrim(f.nu_cns_responsavel), ''), '-') as cns,
    nullif(nullif(btrim(f.nu_cpf_responsavel), ''), '-') as cpf, cast(f.co_fat_cidadao_pec as text) as cidadao
    from domicilios h
    join tb_fat_cad_dom_familia f on f.co_fat_cad_domiciliar = h.registro
    where coalesce(f.st_mudou, 0) <> 1
), identidades as (
    -- The fact's rows of the twelve months the report counts, by the identities they
    -- name together, the visit's month among the twelve from its time key and
    -- :desde's.
    select nullif(right(btrim(w.co_uuid_origem_fcd), 36), '') as domicilio,
    nullif(nullif(btrim(w.nu_cns), ''), '-') as cns, nullif(nullif(btrim(w.nu_cpf_cidadao), ''), '-') as cpf,
    cast(w.co_fat_cidadao_pec as text) as cidadao, max(w.co_dim_tempo) as ultima,
    max(w.co_dim_tempo) filter (where btrim(o.nu_identificador) = '1') as ultima_feita,
    bit_or(cast(1 as bigint) << w.mes) as meses,
    bit_or(cast(1 as bigint) << w.mes) filter (where btrim(o.nu_identificador) = '1') as meses_feitos
    from (
        select v.*, cast((v.co_dim_tempo / 10000 - k.desde / 10000) * 12
                         + (v.co_dim_tempo / 100 % 100 - k.desde / 100 % 100) as integer) as mes
        from tb_fat_visita_domiciliar v
        cross join (select cast(replace(:desde, '-', '') as bigint) as desde) k
    ) w
    left join tb_dim_desfecho_visita o on o.co_seq_dim_desfecho_visita = w.co_dim_desfecho_visita
    where w.co_dim_tempo >= cast(replace(:desde, '-', '') as bigint)
    and w.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
    and w.co_dim_equipe in (select e.co_dim_equipe from equipes e)
    and w.co_dim_profissional in (select p.co_dim_profissional from profissionais p)
    group by 1, 2, 3, 4
), nomes_equipes as (
    select e.co_dim_equipe as equipe, e.unidade from equipes e
), nomes_profissionais as (
    select p.co_dim_profissional as profissional, p.profissional as nome from profissionais p
)
