-- The territory's coverage at the end of the report's month, from the PEC's warehouse,
-- after its leading part (counted_warehouse.sql): per team, micro-area and agent, the
-- registered households and people, and how many of them the visits of the last
-- twelve months reached, by when they were last reached. Two rows per team,
-- micro-area and agent: objeto "domicilio" and "pessoa". Counts only: no household or
-- person leaves the database.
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
-- - The micro-area as the registration writes it, without leading zeros ("01" is
--   "1"); anything but digits ("FA", empty, NULL) is outside any micro-area
--   (microarea NULL).
-- - A household is reached by a visit that names it: by its identity from the e-SUS
--   Território app (co_uuid_origem_fcd; some installations prefix identities with
--   their CNES and a hyphen, so identities are compared by their last 36 characters,
--   a UUID's length), or by the CNS, CPF or citizen row of one of its residents: the
--   responsible of each of its families that has not moved (tb_fat_cad_dom_familia,
--   of the household's latest registration) and the registered people whose
--   responsible that is. A person is reached by a visit that names them. A visit
--   names nobody else: one without any identity reaches no one.
-- - The visits are those the report counts (counted_warehouse.sql) of the twelve
--   months from :desde to :ate (dates as text, yyyy-mm-dd, as time keys), of any
--   outcome, and apart those done (outcome code 1).
-- - Per team, micro-area and agent: cadastrados; reached in the month (from :mes), in
--   the last 3, 6 and 12 months (the month and the 2, 5 and 11 before it); last
--   reached more than 30, 60 and 90 days before the month's last day; not reached in
--   the twelve months (sem_visita). Each of these twice: by visits of any outcome and,
--   as *_feitas, by visits done.
, domicilios as (
    select h.co_seq_fat_cad_domiciliar, h.domicilio, h.co_dim_equipe, h.co_dim_profissional, h.nu_micro_area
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
    select p.co_seq_fat_cad_individual, p.co_dim_equipe, p.co_dim_profissional, p.nu_micro_area, p.cns, p.cpf,
    p.co_fat_cidadao_pec, p.st_responsavel_familiar, p.cns_responsavel, p.cpf_responsavel,
    p.co_fat_cidadao_pec_responsvl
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
    nullif(nullif(btrim(f.nu_cpf_responsavel), ''), '-') as cpf, f.co_fat_cidadao_pec
    from domicilios h
    join tb_fat_cad_dom_familia f on f.co_fat_cad_domiciliar = h.co_seq_fat_cad_domiciliar
    where coalesce(f.st_mudou, 0) <> 1
), identidades as (
    -- Who names a registered person, and a household through its residents: a kind
    -- (CNS, CPF, citizen row) and the value.
    select p.co_seq_fat_cad_individual, x.tipo, x.valor
    from pessoas p
    cross join lateral (values ('cns', p.cns), ('cpf', p.cpf), ('cidadao', cast(p.co_fat_cidadao_pec as text))) x(tipo, valor)
    where x.valor is not null
), moradores as (
    select f.domicilio, x.tipo, x.valor
    from familias f
    cross join lateral (values ('cns', f.cns), ('cpf', f.cpf), ('cidadao', cast(f.co_fat_cidadao_pec as text))) x(tipo, valor)
    where x.valor is not null
    union
    select f.domicilio, i.tipo, i.valor
    from familias f
    join pessoas p on coalesce(p.st_responsavel_familiar, 0) <> 1
    and (p.cns_responsavel = f.cns or p.cpf_responsavel = f.cpf or p.co_fat_cidadao_pec_responsvl = f.co_fat_cidadao_pec)
    join identidades i on i.co_seq_fat_cad_individual = p.co_seq_fat_cad_individual
), visitas as (
    select w.co_dim_tempo as dia, coalesce(btrim(o.nu_identificador) = '1', false) as feita,
    nullif(right(btrim(w.co_uuid_origem_fcd), 36), '') as domicilio,
    nullif(nullif(btrim(w.nu_cns), ''), '-') as cns, nullif(nullif(btrim(w.nu_cpf_cidadao), ''), '-') as cpf,
    w.co_fat_cidadao_pec
    from tb_fat_visita_domiciliar w
    join equipes e on e.co_dim_equipe = w.co_dim_equipe
    join profissionais p on p.co_dim_profissional = w.co_dim_profissional
    left join tb_dim_desfecho_visita o on o.co_seq_dim_desfecho_visita = w.co_dim_desfecho_visita
    where w.co_dim_tempo >= cast(replace(:desde, '-', '') as bigint)
    and w.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
    and w.co_dim_tempo <> 30001231
), nomeadas as (
    select v.dia, v.feita, x.tipo, x.valor
    from visitas v
    cross join lateral (values ('cns', v.cns), ('cpf', v.cpf), ('cidadao', cast(v.co_fat_cidadao_pec as text))) x(tipo, valor)
    where x.valor is not null
), alcances as (
    -- Each registered household and person with its last visit of the twelve months,
    -- of any outcome and done (the time key YYYYMMDD, NULL for none).
    select 'domicilio' as objeto, h.co_dim_equipe, h.co_dim_profissional, h.nu_micro_area,
    max(a.dia) as ultima, max(a.dia) filter (where a.feita) as ultima_feita
    from domicilios h
    left join (
        select v.domicilio, v.dia, v.feita from visitas v where v.domicilio is not null
        union all
        select m.domicilio, n.dia, n.feita from moradores m join nomeadas n on n.tipo = m.tipo and n.valor = m.valor
    ) a on a.domicilio = h.domicilio
    group by h.co_seq_fat_cad_domiciliar, h.co_dim_equipe, h.co_dim_profissional, h.nu_micro_area
    union all
    select 'pessoa', p.co_dim_equipe, p.co_dim_profissional, p.nu_micro_area,
    max(n.dia), max(n.dia) filter (where n.feita)
    from pessoas p
    left join identidades i on i.co_seq_fat_cad_individual = p.co_seq_fat_cad_individual
    left join nomeadas n on n.tipo = i.tipo and n.valor = i.valor
    group by p.co_seq_fat_cad_individual, p.co_dim_equipe, p.co_dim_profissional, p.nu_micro_area
), dias as (
    -- The days since each one's last visit, counted to the month's last day.
    select a.objeto, a.co_dim_equipe, a.co_dim_profissional,
    case when btrim(a.nu_micro_area) ~ '^[0-9]+$'
         then coalesce(nullif(ltrim(btrim(a.nu_micro_area), '0'), ''), '0') end as microarea,
    cast(:ate as date) - 1 - to_date(cast(a.ultima as text), 'YYYYMMDD') as dias,
    cast(:ate as date) - 1 - to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as dias_feita,
    to_date(cast(a.ultima as text), 'YYYYMMDD') as ultima, to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as ultima_feita
    from alcances a
)
select d.objeto, e.unidade, d.microarea, p.profissional,
count(*) as cadastrados,
count(*) filter (where d.ultima >= cast(:mes as date)) as no_mes,
count(*) filter (where d.ultima >= cast(:mes as date) - interval '2 months') as em_3_meses,
count(*) filter (where d.ultima >= cast(:mes as date) - interval '5 months') as em_6_meses,
count(d.ultima) as em_12_meses,
count(*) filter (where d.dias > 30) as mais_de_30_dias,
count(*) filter (where d.dias > 60) as mais_de_60_dias,
count(*) filter (where d.dias > 90) as mais_de_90_dias,
count(*) filter (where d.ultima is null) as sem_visita,
count(*) filter (where d.ultima_feita >= cast(:mes as date)) as no_mes_feitas,
count(*) filter (where d.ultima_feita >= cast(:mes as date) - interval '2 months') as em_3_meses_feitas,
count(*) filter (where d.ultima_feita >= cast(:mes as date) - interval '5 months') as em_6_meses_feitas,
count(d.ultima_feita) as em_12_meses_feitas,
count(*) filter (where d.dias_feita > 30) as mais_de_30_dias_feitas,
count(*) filter (where d.dias_feita > 60) as mais_de_60_dias_feitas,
count(*) filter (where d.dias_feita > 90) as mais_de_90_dias_feitas,
count(*) filter (where d.ultima_feita is null) as sem_visita_feitas
from dias d
join equipes e on e.co_dim_equipe = d.co_dim_equipe
join profissionais p on p.co_dim_profissional = d.co_dim_profissional
group by d.objeto, e.unidade, d.microarea, p.profissional
order by d.objeto, e.unidade, d.microarea nulls last, p.profissional
