-- Visits per team, professional and month over a range of whole months, from the
-- sheets, after the schema's leading part (counted_original.sql or counted_current.sql),
-- so that a month's line is the sum of that team and professional's lines in that
-- month's report. One pass over the range, whatever its number of months. The days are
-- the half-open range from :desde to :ate (dates as text, yyyy-mm-dd), so that an index
-- on the date serves. The visits are counted per professional row first and named
-- after: the names' joins then see some thousand rows instead of every visit.
select to_char(v.mes, 'YYYY-MM') as mes, c.unidade, c.profissional, sum(v.visitas * c.vezes) as visitas
from (
    select j.co_cds_prof, date_trunc('month', j.dt_ficha) as mes, count(*) as visitas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
    group by j.co_cds_prof, date_trunc('month', j.dt_ficha)
) v
join contados c on c.co_cds_prof = v.co_cds_prof
group by v.mes, c.unidade, c.profissional
order by v.mes, c.unidade, c.profissional
