-- The territory's coverage at the end of the report's month, after its source's
-- parts (counted_*.sql, then summary_coverage_warehouse.sql or
-- summary_coverage_sheets.sql): per team, micro-area and agent, the registered
-- households and people, and how many of them the visits of the last twelve months
-- reached, by when they were last reached. Two rows per team, micro-area and agent:
-- objeto "domicilio" and "pessoa". Counts only: no household or person leaves the
-- database.
-- The source's parts give, in its own terms, identities as the source writes them:
-- - cadastros_domicilio (registro, origem, tempo, equipe, profissional, nu_micro_area,
--   conta): every version up to the month's end of every household's registration,
--   by its row, the household's identity from the e-SUS Território app (origem), what
--   orders the versions (tempo, then registro), its team and agent, and whether the
--   household it registers counts (conta);
-- - cadastros_pessoa (registro, origem, tempo, equipe, profissional, nu_micro_area,
--   cns, cpf, cidadao, responsavel, cns_responsavel, cpf_responsavel,
--   cidadao_responsavel, conta): the same of every individual registration, with the
--   person's identities and those of their family's responsible;
-- - familias_cadastradas (registro, cns, cpf, cidadao): the families of each household
--   registration that have not moved, by their responsible's identities;
-- - identidades (domicilio, cns, cpf, cidadao, ultima, ultima_feita, meses,
--   meses_feitos): the twelve months' counted visits by the identities they name
--   together (the household's, the citizen's CNS, CPF and citizen row), the time key
--   YYYYMMDD of their last visit and of their last visit done, and the months of
--   their visits and of their visits done as bits (bit 0 the first of the twelve
--   months, bit 11 the report's month);
-- - nomes_equipes (equipe, unidade) and nomes_profissionais (profissional, nome): the
--   report's names of the teams and agents.
-- - Each household and person as its latest registration up to the month's end has
--   it, when that one counts: a household told by its identity, a person by CPF, else
--   CNS, else the registration's origin (so that one person under two citizen rows is
--   one person). A household's identity is compared by its last 36 characters (a
--   UUID's length), since some installations prefix identities with their CNES and a
--   hyphen; a CNS or CPF that is empty or "-" is none.
-- - The micro-area as the registration writes it, without leading zeros ("01" is
--   "1"); anything but digits ("FA", empty, NULL) is outside any micro-area
--   (microarea NULL).
-- - A household is reached by a visit that names it: by its identity, or by the CNS,
--   CPF or citizen row of one of its residents: the responsible of each of its
--   families, under any identity their own registration gives them, and the
--   registered people whose responsible that is. A person is reached by a visit that
--   names them. A visit names nobody else: one without any identity reaches no one.
-- - Per team, micro-area and agent: cadastrados; reached in the month (from :mes), in
--   the last 3, 6 and 12 months (the month and the 2, 5 and 11 before it); last
--   reached more than 30, 60 and 90 days before the month's last day (:ate is the day
--   after it); not reached in the twelve months (sem_visita). Each of these twice: by
--   visits of any outcome and, as *_feitas, by visits done.
-- - And for households alone, meses and meses_feitas: how many of them the visits of
--   each of the twelve months reached, oldest first, by visits of any outcome and by
--   visits done, as whole numbers joined by commas (NULL for people). They are the
--   households registered at the report month's end, whichever months' visits reach
--   them, so that the months compare with one another.
, domicilios as (
    select h.registro, h.domicilio, h.equipe, h.profissional, h.nu_micro_area
    from (
        select distinct on (right(btrim(d.origem), 36)) d.registro, right(btrim(d.origem), 36) as domicilio,
        d.equipe, d.profissional, d.nu_micro_area, d.conta
        from cadastros_domicilio d
        where coalesce(btrim(d.origem), '') <> ''
        order by right(btrim(d.origem), 36), d.tempo desc, d.registro desc
    ) h
    where h.conta
), pessoas as (
    select p.registro, p.equipe, p.profissional, p.nu_micro_area, p.cns, p.cpf, p.cidadao, p.responsavel,
    p.cns_responsavel, p.cpf_responsavel, p.cidadao_responsavel
    from (
        select distinct on (r.pessoa) r.*
        from (
            select i.registro, i.tempo, i.equipe, i.profissional, i.nu_micro_area, i.cidadao, i.responsavel,
            i.cidadao_responsavel, i.conta,
            nullif(nullif(btrim(i.cns), ''), '-') as cns,
            nullif(nullif(btrim(i.cpf), ''), '-') as cpf,
            nullif(nullif(btrim(i.cns_responsavel), ''), '-') as cns_responsavel,
            nullif(nullif(btrim(i.cpf_responsavel), ''), '-') as cpf_responsavel,
            coalesce('cpf ' || nullif(nullif(btrim(i.cpf), ''), '-'), 'cns ' || nullif(nullif(btrim(i.cns), ''), '-'),
                     'ficha ' || right(btrim(i.origem), 36), 'linha ' || i.registro) as pessoa
            from cadastros_pessoa i
        ) r
        order by r.pessoa, r.tempo desc, r.registro desc
    ) p
    where p.conta
), familias as (
    select h.domicilio, nullif(nullif(btrim(f.cns), ''), '-') as cns, nullif(nullif(btrim(f.cpf), ''), '-') as cpf,
    f.cidadao
    from domicilios h
    join familias_cadastradas f on f.registro = h.registro
), visitas as (
    -- Each identity the visits name, by its kind: identities repeat from visit to
    -- visit, so the source's few rows of them are unfolded here, one per identity.
    select k.tipo, k.valor, max(k.ultima) as ultima, max(k.ultima_feita) as ultima_feita,
    bit_or(k.meses) as meses, bit_or(k.meses_feitos) as meses_feitos
    from (
        select unnest(array['domicilio', 'cns', 'cpf', 'cidadao']) as tipo,
        unnest(array[nullif(right(btrim(g.domicilio), 36), ''), nullif(nullif(btrim(g.cns), ''), '-'),
                     nullif(nullif(btrim(g.cpf), ''), '-'), g.cidadao]) as valor,
        g.ultima, g.ultima_feita, g.meses, g.meses_feitos
        from identidades g
    ) k
    where k.valor is not null
    group by k.tipo, k.valor
), ultima_pessoa as (
    -- Each registered person's last visit, by any of their identities.
    select p.registro, p.equipe, p.profissional, p.nu_micro_area, p.cns, p.cpf, p.cidadao, p.responsavel,
    p.cns_responsavel, p.cpf_responsavel, p.cidadao_responsavel,
    greatest(a.ultima, b.ultima, c.ultima) as ultima,
    greatest(a.ultima_feita, b.ultima_feita, c.ultima_feita) as ultima_feita,
    coalesce(a.meses, 0) | coalesce(b.meses, 0) | coalesce(c.meses, 0) as meses,
    coalesce(a.meses_feitos, 0) | coalesce(b.meses_feitos, 0) | coalesce(c.meses_feitos, 0) as meses_feitos
    from pessoas p
    left join visitas a on a.tipo = 'cns' and a.valor = p.cns
    left join visitas b on b.tipo = 'cpf' and b.valor = p.cpf
    left join visitas c on c.tipo = 'cidadao' and c.valor = p.cidadao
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
    select a.domicilio, a.equipe, a.profissional,
    case when btrim(a.nu_micro_area) ~ '^[0-9]+$'
         then coalesce(nullif(ltrim(btrim(a.nu_micro_area), '0'), ''), '0') end as microarea,
    a.ultima, a.ultima_feita, a.meses, a.meses_feitos
    from (
        select true as domicilio, h.equipe, h.profissional, h.nu_micro_area,
        max(a.ultima) as ultima, max(a.ultima_feita) as ultima_feita,
        coalesce(bit_or(a.meses), 0) as meses, coalesce(bit_or(a.meses_feitos), 0) as meses_feitos
        from domicilios h
        left join ultima_domicilio a on a.domicilio = h.domicilio
        group by h.registro, h.equipe, h.profissional, h.nu_micro_area
        union all
        select false, u.equipe, u.profissional, u.nu_micro_area, u.ultima, u.ultima_feita, 0, 0
        from ultima_pessoa u
    ) a
), meses as (
    -- The households each month reached, per team, micro-area and agent, as the
    -- twelve counts joined: the households grouped first by the months that reached
    -- them, which few patterns make up, and those groups unfolded into the months.
    select m.unidade, m.microarea, m.nome,
    string_agg(cast(m.alcancados as text), ',' order by m.mes) as meses,
    string_agg(cast(m.feitos as text), ',' order by m.mes) as meses_feitas
    from (
        select e.unidade, a.microarea, p.nome, m.mes,
        coalesce(sum(a.domicilios) filter (where a.meses & (cast(1 as bigint) << m.mes) <> 0), 0) as alcancados,
        coalesce(sum(a.domicilios) filter (where a.meses_feitos & (cast(1 as bigint) << m.mes) <> 0), 0) as feitos
        from (
            select a.equipe, a.profissional, a.microarea, a.meses, a.meses_feitos, count(*) as domicilios
            from alcances a
            where a.domicilio
            group by a.equipe, a.profissional, a.microarea, a.meses, a.meses_feitos
        ) a
        join nomes_equipes e on e.equipe = a.equipe
        join nomes_profissionais p on p.profissional = a.profissional
        cross join generate_series(0, 11) as m (mes)
        group by e.unidade, a.microarea, p.nome, m.mes
    ) m
    group by m.unidade, m.microarea, m.nome
), contagens as (
    -- Counted per team, micro-area and agent row first, the days since each one's last
    -- visit to the month's last day, and named after.
    select a.domicilio, a.equipe, a.profissional, a.microarea,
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
        select a.domicilio, a.equipe, a.profissional, a.microarea,
        to_date(cast(a.ultima as text), 'YYYYMMDD') as ultima,
        to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as ultima_feita,
        cast(:ate as date) - 1 - to_date(cast(a.ultima as text), 'YYYYMMDD') as dias,
        cast(:ate as date) - 1 - to_date(cast(a.ultima_feita as text), 'YYYYMMDD') as dias_feita
        from alcances a
    ) a
    group by a.domicilio, a.equipe, a.profissional, a.microarea
)
select case when c.domicilio then 'domicilio' else 'pessoa' end as objeto, e.unidade, c.microarea,
p.nome as profissional,
sum(c.cadastrados) as cadastrados, sum(c.no_mes) as no_mes, sum(c.em_3_meses) as em_3_meses,
sum(c.em_6_meses) as em_6_meses, sum(c.em_12_meses) as em_12_meses, sum(c.mais_de_30_dias) as mais_de_30_dias,
sum(c.mais_de_60_dias) as mais_de_60_dias, sum(c.mais_de_90_dias) as mais_de_90_dias,
sum(c.sem_visita) as sem_visita, sum(c.no_mes_feitas) as no_mes_feitas,
sum(c.em_3_meses_feitas) as em_3_meses_feitas, sum(c.em_6_meses_feitas) as em_6_meses_feitas,
sum(c.em_12_meses_feitas) as em_12_meses_feitas, sum(c.mais_de_30_dias_feitas) as mais_de_30_dias_feitas,
sum(c.mais_de_60_dias_feitas) as mais_de_60_dias_feitas, sum(c.mais_de_90_dias_feitas) as mais_de_90_dias_feitas,
sum(c.sem_visita_feitas) as sem_visita_feitas, min(m.meses) as meses, min(m.meses_feitas) as meses_feitas
from contagens c
join nomes_equipes e on e.equipe = c.equipe
join nomes_profissionais p on p.profissional = c.profissional
left join meses m on c.domicilio and m.unidade = e.unidade and coalesce(m.microarea, '') = coalesce(c.microarea, '')
    and m.nome = p.nome
group by c.domicilio, e.unidade, c.microarea, p.nome
order by c.domicilio desc, e.unidade, c.microarea nulls last, p.nome
