-- The month's visits by outcome, per team and professional, from the sheets, after the
-- schema's leading part (counted_original.sql or counted_current.sql), so that the four
-- counts of a line add up to that team and professional's lines in the report. The
-- outcome is the code of the sheet's outcome (no_identificador of its lookup table): 1
-- done, 2 refused, 3 absent; no outcome or another code is unknown. The days as in
-- summary_series_sheets.sql.
-- Read only where the database lacks the citizen's columns: elsewhere the outcomes come
-- with the identified citizens from summary_month_sheets.sql, in the same pass.
select c.unidade, c.profissional,
sum(v.feitas * c.vezes) as feitas,
sum(v.recusadas * c.vezes) as recusadas,
sum(v.ausentes * c.vezes) as ausentes,
sum(v.sem_desfecho * c.vezes) as sem_desfecho
from (
    select j.co_cds_prof,
    count(*) filter (where btrim(o.no_identificador) = '1') as feitas,
    count(*) filter (where btrim(o.no_identificador) = '2') as recusadas,
    count(*) filter (where btrim(o.no_identificador) = '3') as ausentes,
    count(*) filter (where o.no_identificador is null or btrim(o.no_identificador) not in ('1', '2', '3')) as sem_desfecho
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
