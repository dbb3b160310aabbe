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
--   of the household's latest registration), under any identity their own
--   registration gives them, and the registered people whose responsible that is. A
--   person is reached by a visit that names them. A visit names nobody else: one
--   without any identity reaches no one.
-- - The visits are those the report counts (counted_warehouse.sql) of the twelve
--   months from :desde to :ate (dates as text, yyyy-mm-dd, as time keys), of any
--   outcome, and apart those done (outcome code 1).
-- - Per team, micro-area and agent: cadastrados; reached in the month (from :mes), in
--   the last 3, 6 and 12 months (the month and the 2, 5 and 11 before it); last
--   reached more than 30, 60 and 90 days before the month's last day; not reached in
--   the twelve months (sem_visita). Each of these twice: by visits of any outcome and,
--   as *_feitas, by visits done.
-- - And for households alone, meses and meses_feitas: how many of them the visits of
--   each of the twelve months reached, oldest first, by visits of any outcome and by
--   visits done, as whole numbers joined by commas (NULL for people). They are the
--   households registered at the report month's end, whichever months' visits reach
--   them, so that the months compare with one another.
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
    nullif(nullif(btrim(f.nu_cpf_responsavel), ''), '-') as cpf, cast(f.co_fat_cidadao_pec as text) as cidadao
    from domicilios h
    join tb_fat_cad_dom_familia f on f.co_fat_cad_domiciliar = h.co_seq_fat_cad_domiciliar
    where coalesce(f.st_mudou, 0) <> 1
), visitas as (
    -- The twelve months' visits the report counts, as each names a household or a
    -- person: an identity (the household's, or a CNS, CPF or citizen row), the time
    -- key YYYYMMDD of its last visit and of its last visit done, and the months of
    -- its visits and of its visits done as bits (bit 0 the first of the twelve months,
    -- bit 11 the report's month). The fact's rows
    -- are counted by the identities they name together first, which repeat from visit
    -- to visit, and those few rows unfolded into one per identity after.
    select k.tipo, k.valor, max(k.ultima) as ultima, max(k.ultima_feita) as ultima_feita,
    bit_or(k.meses) as meses, bit_or(k.meses_feitos) as meses_feitos
    from (
        select unnest(array['domicilio', 'cns', 'cpf', 'cidadao']) as tipo,
        unnest(array[g.domicilio, g.cns, g.cpf, g.cidadao]) as valor, g.ultima, g.ultima_feita, g.meses,
        g.meses_feitos
        from (
            select nullif(right(btrim(w.co_uuid_origem_fcd), 36), '') as domicilio,
            nullif(nullif(btrim(w.nu_cns), ''), '-') as cns, nullif(nullif(btrim(w.nu_cpf_cidadao), ''), '-') as cpf,
            cast(w.co_fat_cidadao_pec as text) as cidadao, max(w.co_dim_tempo) as ultima,
            max(w.co_dim_tempo) filter (where btrim(o.nu_identificador) = '1') as ultima_feita,
            bit_or(cast(1 as bigint) << w.mes) as meses,
            bit_or(cast(1 as bigint) << w.mes) filter (where btrim(o.nu_identificador) = '1') as meses_feitos
            from (
                -- The visit's month among the twelve, from its time key and :desde's.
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
        ) g
    ) k
    where k.valor is not null
    group by k.tipo, k.valor
), ultima_pessoa as (
    -- Each registered person's last visit, by any of their identities.
    select p.co_seq_fat_cad_individual, p.co_dim_equipe, p.co_dim_profissional, p.nu_micro_area, p.cns, p.cpf,
    cast(p.co_fat_cidadao_pec as text) as cidadao, coalesce(p.st_responsavel_familiar, 0) = 1 as responsavel,
    p.cns_responsavel, p.cpf_responsavel, cast(p.co_fat_cidadao_pec_responsvl as text) as cidadao_responsavel,
    greatest(a.ultima, b.ultima, c.ultima) as ultima,
    greatest(a.ultima_feita, b.ultima_feita, c.ultima_feita) as ultima_feita,
    coalesce(a.meses, 0) | coalesce(b.meses, 0) | coalesce(c.meses, 0) as meses,
    coalesce(a.meses_feitos, 0) | coalesce(b.meses_feitos, 0) | coalesce(c.meses_feitos, 0) as meses_feitos
    from pessoas p
    left join visitas a on a.tipo = 'cns' and a.valor = p.cns
    left join visitas b on b.tipo = 'cpf' and b.valor = p.cpf
    left join visitas c on c.tipo = 'cidadao' and c.valor = cast(p.co_fat_cidadao_pec as text)
), ultima_domicilio as (
    -- Each household's last visit: by its identity, by its families' responsibles
    -- (whether registered or not), by a registered responsible under another of their
    -- identities, and by the registered people whose responsible is one of them. Each
    -- kind of identity matched apart, in equalities a hash join serves.
    select v.valor as domicilio, v.ultima, v.ultima_feita, v.meses, v.meses_feitos
    from visitas v where v.tipo = 'domicilio'
    union all
    select f.domicilio, v.ultima, v.ultima_feita, v.meses, v.meses_feitos
    from familias f join visitas v on v.tipo = 'cns' and v.valor = f.cns
    union all
    select f.domicilio, v.ultima, v.ultima_feita, v.meses, v.meses_feitos
    from familias f join visitas v on v.tipo = 'cpf' and v.valor = f.cpf
    union all
    select f.domicilio, v.ultima, v.ultima_feita, v.meses, v.meses_feitos
    from familias f join visitas v on v.tipo = 'cidadao' and v.valor = f.cidadao
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cns_responsavel = f.cns
    where not u.responsavel and u.ultima is not null
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cpf_responsavel = f.cpf
    where not u.responsavel and u.ultima is not null
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cidadao_responsavel = f.cidadao
    where not u.responsavel and u.ultima is not null
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cns = f.cns
    where u.responsavel and u.ultima is not null
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cpf = f.cpf
    where u.responsavel and u.ultima is not null
    union all
    select f.domicilio, u.ultima, u.ultima_feita, u.meses, u.meses_feitos
    from familias f join ultima_pessoa u on u.cidadao = f.cidadao
    where u.responsavel and u.ultima is not null
), alcances as (
    -- Each registered household and person with its micro-area and its last visit of
    -- the twelve months, of any outcome and done (NULL for none), and the months of
    -- its visits (households only).
    select a.domicilio, a.co_dim_equipe, a.co_dim_profissional,
    case when btrim(a.nu_micro_area) ~ '^[0-9]+$'
         then coalesce(nullif(ltrim(btrim(a.nu_micro_area), '0'), ''), '0') end as microarea,
    a.ultima, a.ultima_feita, a.meses, a.meses_feitos
    from (
        select true as domicilio, h.co_dim_equipe, h.co_dim_profissional, h.nu_micro_area,
        max(a.ultima) as ultima, max(a.ultima_feita) as ultima_feita,
        coalesce(bit_or(a.meses), 0) as meses, coalesce(bit_or(a.meses_feitos), 0) as meses_feitos
        from domicilios h
        left join ultima_domicilio a on a.domicilio = h.domicilio
        group by h.co_seq_fat_cad_domiciliar, h.co_dim_equipe, h.co_dim_profissional, h.nu_micro_area
        union all
        select false, u.co_dim_equipe, u.co_dim_profissional, u.nu_micro_area, u.ultima, u.ultima_feita, 0, 0
        from ultima_pessoa u
    ) a
), meses as (
    -- The households each month reached, per team, micro-area and agent, as the
    -- twelve counts joined: the households grouped first by the months that reached
    -- them, which few patterns make up, and those groups unfolded into the months.
    select m.unidade, m.microarea, m.profissional,
    string_agg(cast(m.alcancados as text), ',' order by m.mes) as meses,
    string_agg(cast(m.feitos as text), ',' order by m.mes) as meses_feitas
    from (
        select e.unidade, a.microarea, p.profissional, m.mes,
        coalesce(sum(a.domicilios) filter (where a.meses & (cast(1 as bigint) << m.mes) <> 0), 0) as alcancados,
        coalesce(sum(a.domicilios) filter (where a.meses_feitos & (cast(1 as bigint) << m.mes) <> 0), 0) as feitos
        from (
            select a.co_dim_equipe, a.co_dim_profissional, a.microarea, a.meses, a.meses_feitos,
            count(*) as domicilios
            from alcances a
            where a.domicilio
            group by a.co_dim_equipe, a.co_dim_profissional, a.microarea, a.meses, a.meses_feitos
        ) a
        join equipes e on e.co_dim_equipe = a.co_dim_equipe
        join profissionais p on p.co_dim_profissional = a.co_dim_profissional
        cross join generate_series(0, 11) as m (mes)
        group by e.unidade, a.microarea, p.profissional, m.mes
    ) m
    group by m.unidade, m.microarea, m.profissional
), contagens as (
    -- Counted per team, micro-area and agent row first, the days since each one's last
    -- visit to the month's last day, and named after.
    select a.domicilio, a.co_dim_equipe, a.co_dim_profissional, a.microarea,
    count(*) as cadastrados,
    count(*) filter (where a.ultima >= cast(:mes as date)) as no_mes,
    count(*) filter (where a.ultima >= cast(:mes as date) - interval '2 months') as em_3_meses,
    count(*) filter (where a.ultima >= cast(:mes as date) - interval '5 months') as em_6_meses,
    count(a.ultima) as em_12_meses,
    count(*) filter (where a.dias > 30) as mais_de_30_dias,
    count(*) filter (where a.dias > 60) as mais_de_60_dias,
    count(*) filter (where a.dias > 90) as mais_de_90_dias,
    count(*) filter (where a.ultima is null) as sem_visita,
    count(*) filter (where a.ultima_feita >= cast(:mes as date)) as no_mes_feitas,
    count(*) filter (where a.ultima_feita >= cast(:mes as date) - interval '2 months') as em_3_meses_feitas,
    count(*) filter (where a.ultima_feita >= cast(:mes as date) - interval '5 months') as em_6_meses_feitas,
    count(a.ultima_feita) as em_12_meses_feitas,
    count(*) filter (where a.dias_feita > 30) as mais_de_30_dias_feitas,
    count(*) filter (where a.dias_feita > 60) as mais_de_60_dias_feitas,
    count(*) filter (where a.dias_feita > 90) as mais_de_90_dias_feitas,
    count(*) filter (where a.ultima_feita is null) as sem_visita_feitas
    from (
        select a.domicilio, a.co_dim_equipe, a.co_dim_profissional, a.microarea,
        to_date(cast(a.ultima as text), 'YYYYMMDD') as ultima,
        to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as ultima_feita,
        cast(:ate as date) - 1 - to_date(cast(a.ultima as text), 'YYYYMMDD') as dias,
        cast(:ate as date) - 1 - to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as dias_feita
        from alcances a
    ) a
    group by a.domicilio, a.co_dim_equipe, a.co_dim_profissional, a.microarea
)
select case when c.domicilio then 'domicilio' else 'pessoa' end as objeto, e.unidade, c.microarea, p.profissional,
sum(c.cadastrados) as cadastrados, sum(c.no_mes) as no_mes, sum(c.em_3_meses) as em_3_meses,
sum(c.em_6_meses) as em_6_meses, sum(c.em_12_meses) as em_12_meses, sum(c.mais_de_30_dias) as mais_de_30_dias,
sum(c.mais_de_60_dias) as mais_de_60_dias, sum(c.mais_de_90_dias) as mais_de_90_dias,
sum(c.sem_visita) as sem_visita, sum(c.no_mes_feitas) as no_mes_feitas,
sum(c.em_3_meses_feitas) as em_3_meses_feitas, sum(c.em_6_meses_feitas) as em_6_meses_feitas,
sum(c.em_12_meses_feitas) as em_12_meses_feitas, sum(c.mais_de_30_dias_feitas) as mais_de_30_dias_feitas,
sum(c.mais_de_60_dias_feitas) as mais_de_60_dias_feitas, sum(c.mais_de_90_dias_feitas) as mais_de_90_dias_feitas,
sum(c.sem_visita_feitas) as sem_visita_feitas, min(m.meses) as meses, min(m.meses_feitas) as meses_feitas
from contagens c
join equipes e on e.co_dim_equipe = c.co_dim_equipe
join profissionais p on p.co_dim_profissional = c.co_dim_profissional
left join meses m on c.domicilio and m.unidade = e.unidade and coalesce(m.microarea, '') = coalesce(c.microarea, '')
    and m.profissional = p.profissional
group by c.domicilio, e.unidade, c.microarea, p.profissional
order by c.domicilio desc, e.unidade, c.microarea nulls last, p.profissional
