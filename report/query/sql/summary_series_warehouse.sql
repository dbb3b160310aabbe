-- Visits per team, professional and month over a range of whole months, from the PEC's
-- warehouse, after its leading part (counted_warehouse.sql), so that a month's line is
-- the sum of that team and professional's lines in that month's report. One pass over
-- the range, whatever its number of months; the month is the time key's YYYYMM. The
-- days are the half-open range from :desde to :ate (dates as text, yyyy-mm-dd), as time
-- keys, so that an index on the fact's co_dim_tempo serves; each key is computed once,
-- in a subquery, since to_char is not immutable and would otherwise run for every row
-- (twice as slow on a large municipality). The subquery also hides the range from the
-- planner, which here is faster: seeing that twelve months are a third of the fact, it
-- reads the whole fact in a sequential scan, a third slower than the bitmap scan of the
-- index it takes for a range it cannot size. (The month's statements, a month being a
-- small share, are the other way round: summary_groupings_warehouse.sql.) The fact rows
-- are counted per team and professional row first and named after.
select to_char(to_date(cast(v.mes as text), 'YYYYMM'), 'YYYY-MM') as mes, e.unidade, p.profissional,
sum(v.visitas) as visitas
from (
    select w.co_dim_equipe, w.co_dim_profissional, w.co_dim_tempo / 100 as mes, count(*) as visitas
    from tb_fat_visita_domiciliar w
    where w.co_dim_tempo >= (select cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint))
    and w.co_dim_tempo < (select cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint))
    and w.co_dim_tempo <> 30001231
    group by w.co_dim_equipe, w.co_dim_profissional, w.co_dim_tempo / 100
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
group by v.mes, e.unidade, p.profissional
order by v.mes, e.unidade, p.profissional
