-- The month's facts in one pass, per team and professional, from the sheets, after the
-- schema's leading part (counted_original.sql or counted_current.sql): the visits by
-- outcome, so that the four counts of a line add up to that team and professional's
-- lines in the report, and the visits with an identified citizen.
-- - The outcome is the code of the sheet's outcome (no_identificador of its lookup
--   table): 1 done, 2 refused, 3 absent; no outcome or another code is unknown.
-- - A citizen is identified by the visit's CNS or CPF, neither blank nor "-"; on a
--   periodic visit the CNS is the family head's: the visit still names a citizen. Only
--   the count leaves the database, never a citizen's number.
-- A database without the citizen's CPF column (before e-SUS AB 3.2.20) is read by
-- summary_outcome_sheets.sql, the same outcome counts alone. The days as in
-- summary_series_sheets.sql.
select c.unidade, c.profissional,
sum(v.feitas * c.vezes) as feitas,
sum(v.recusadas * c.vezes) as recusadas,
sum(v.ausentes * c.vezes) as ausentes,
sum(v.sem_desfecho * c.vezes) as sem_desfecho,
sum(v.identificadas * c.vezes) as identificadas
from (
    select j.co_cds_prof,
    count(*) filter (where btrim(o.no_identificador) = '1') as feitas,
    count(*) filter (where btrim(o.no_identificador) = '2') as recusadas,
    count(*) filter (where btrim(o.no_identificador) = '3') as ausentes,
    count(*) filter (where o.no_identificador is null or btrim(o.no_identificador) not in ('1', '2', '3')) as sem_desfecho,
    count(*) filter (where coalesce(btrim(k.nu_cartao_sus), '') not in ('', '-')
    or coalesce(btrim(k.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    left join tb_cds_visita_dom_desfecho o on o.co_cds_visita_dom_desfecho = k.co_cds_visita_dom_desfecho
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
    group by j.co_cds_prof
) v
join contados c on c.co_cds_prof = v.co_cds_prof
group by c.unidade, c.profissional
order by c.unidade, c.profissional
