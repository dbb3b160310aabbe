-- The report of the original statement on the current schema (PEC 5.x), after the
-- schema's leading part (counted_current.sql, which says whose visits count, under which
-- team and professional names, how often): per team, professional and sheet date, the
-- visits of the sheets of the month.
-- - One line per team, professional and calendar day: sheets typed at different times
--   of one day are summed, and the line's dt_ficha is that day at midnight.
-- - The visits are counted per professional row and day first, and named after.
-- - Named, typed and ordered as the original statement, with the same two conditions
--   on the date, so the parameters take the same types.
-- Written for PostgreSQL 9.6 and later.
select v.dia as dt_ficha, c.unidade, c.profissional, cast(sum(v.visitas * c.vezes) as bigint) as count
from (
    select j.co_cds_prof, date_trunc('day', j.dt_ficha) as dia, count(k.*) as visitas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where extract(month from j.dt_ficha) = :mes
    and extract(year from j.dt_ficha) = :ano
    group by j.co_cds_prof, date_trunc('day', j.dt_ficha)
) v
join contados c on c.co_cds_prof = v.co_cds_prof
group by c.unidade, c.profissional, v.dia
order by c.unidade, c.profissional, v.dia
