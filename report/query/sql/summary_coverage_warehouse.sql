-- The warehouse's part of the territory's coverage (summary_coverage.sql), between its
-- leading part (counted_warehouse.sql) and the coverage's own: the registrations and
-- the visits as that part takes them, from the PEC's warehouse.
-- - Household registrations: every version up to the month's end (the versions of one
--   household share nu_uuid_ficha_origem; ordered by day, then by row), and whether
--   it counts: of a dwelling (property type 1, written "1" or "01"), active
--   (st_ativo 1) and not refused. Team, micro-area and agent are the version's: the
--   professional who registered the household, or updated it.
-- - Individual registrations: every version up to the month's end, and whether it
--   counts: not inactive, refused or closed by death (135) or a move out of the
--   territory (136). Team, micro-area and agent as for households.
-- - Families: those of each household registration (tb_fat_cad_dom_familia) that have
--   not moved, by their responsible's CNS, CPF and citizen row.
-- - The visits: those the report counts (counted_warehouse.sql) of the twelve months
--   from :desde to :ate (dates as text, yyyy-mm-dd, as time keys), each by the
--   household's identity from the e-SUS Território app (co_uuid_origem_fcd) and the
--   citizen's CNS, CPF and citizen row.
, cadastros_domicilio as (
    select d.co_seq_fat_cad_domiciliar as registro, d.nu_uuid_ficha_origem as origem, d.co_dim_tempo as tempo,
    d.co_dim_equipe as equipe, d.co_dim_profissional as profissional, d.nu_micro_area,
    coalesce(ltrim(btrim(i.nu_identificador), '0') = '1', false) and coalesce(d.st_ativo = 1, false)
        and coalesce(d.st_recusa_cadastro, 0) <> 1 as conta
    from tb_fat_cad_domiciliar d
    left join tb_dim_tipo_imovel i on i.co_seq_dim_tipo_imovel = d.co_dim_tipo_imovel
    where d.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
), cadastros_pessoa as (
    select i.co_seq_fat_cad_individual as registro, i.nu_uuid_ficha_origem as origem, i.co_dim_tempo as tempo,
    i.co_dim_equipe as equipe, i.co_dim_profissional as profissional, i.nu_micro_area, i.nu_cns as cns,
    i.nu_cpf_cidadao as cpf, cast(i.co_fat_cidadao_pec as text) as cidadao,
    coalesce(i.st_responsavel_familiar, 0) = 1 as responsavel, i.nu_cns_responsavel as cns_responsavel,
    i.nu_cpf_responsavel as cpf_responsavel, cast(i.co_fat_cidadao_pec_responsvl as text) as cidadao_responsavel,
    coalesce(i.st_ficha_inativa, 0) <> 1 and coalesce(i.st_recusa_cadastro, 0) <> 1
        and coalesce(btrim(s.nu_identificador), '') not in ('135', '136') as conta
    from tb_fat_cad_individual i
    left join tb_dim_tipo_saida_cadastro s on s.co_seq_dim_tipo_saida_cadastro = i.co_dim_tipo_saida_cadastro
    where i.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
), familias_cadastradas as (
    select f.co_fat_cad_domiciliar as registro, f.nu_cns_responsavel as cns, f.nu_cpf_responsavel as cpf,
    cast(f.co_fat_cidadao_pec as text) as cidadao
    from tb_fat_cad_dom_familia f
    where coalesce(f.st_mudou, 0) <> 1
), identidades as (
    -- The fact's rows of the twelve months the report counts, by the identities they
    -- name together, as they are written, the visit's month among the twelve from its
    -- time key and :desde's.
    select w.co_uuid_origem_fcd as domicilio, w.nu_cns as cns, w.nu_cpf_cidadao as cpf,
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
