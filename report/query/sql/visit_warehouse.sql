-- The report from the PEC's warehouse, which its own reports read, after its leading
-- part (counted_warehouse.sql, which says which team and professional rows count and
-- under which names): per team name, professional name and day of the competence, the
-- fact rows of home visits, whatever their origin (typed sheets, the e-SUS Território
-- app, sheets received from other systems or installations).
-- - The month is a range of tb_dim_tempo keys, which are days written as YYYYMMDD:
--   whole numbers compared, so an index on the fact's co_dim_tempo serves. Months
--   outside 1 to 12 give no range, and so no line; bigint keeps any year in range.
-- - A line needs a day, a team and a professional, as the sheet statements' lines do.
-- - Grouped by names: namesakes, and one professional under two CNS rows, make one line.
-- - Every outcome of the visit counts, and so do professionals no longer active and
--   dimension rows the nightly processing has not completed (st_registro_valido NULL).
-- - Named, typed and ordered as the sheet statements: dt_ficha a timestamp at midnight,
--   count a bigint, ordered in the database's collation.
select cast(t.dt_registro as timestamp) as dt_ficha, e.unidade, p.profissional, count(*) as count
from tb_fat_visita_domiciliar v
join tb_dim_tempo t on t.co_seq_dim_tempo = v.co_dim_tempo
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
where cast(:mes as bigint) between 1 and 12
and v.co_dim_tempo between cast(:ano as bigint) * 10000 + cast(:mes as bigint) * 100 + 1
and cast(:ano as bigint) * 10000 + cast(:mes as bigint) * 100 + 31
and v.co_dim_tempo <> 30001231
group by e.unidade, p.profissional, t.dt_registro
order by e.unidade, p.profissional, t.dt_registro
