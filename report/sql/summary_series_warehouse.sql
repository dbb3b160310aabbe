-- Visits per team, professional and month over a range of whole months, from the PEC's
-- warehouse: the joins and conditions of the warehouse statement, so that a month's
-- line is the sum of that team and professional's lines in that month's report. One
-- pass over the range, whatever its number of months.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves.
select to_char(t.dt_registro, 'YYYY-MM') as mes, e.no_equipe as unidade, p.no_profissional as profissional,
count(*) as visitas
from tb_fat_visita_domiciliar v
join tb_dim_tempo t on t.co_seq_dim_tempo = v.co_dim_tempo
join tb_dim_equipe e on e.co_seq_dim_equipe = v.co_dim_equipe
join tb_dim_profissional p on p.co_seq_dim_profissional = v.co_dim_profissional
where v.co_dim_tempo >= cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint)
and v.co_dim_tempo < cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint)
and v.co_dim_tempo <> 30001231
and e.nu_ine is distinct from '-'
and p.nu_cns is distinct from '-'
group by to_char(t.dt_registro, 'YYYY-MM'), e.no_equipe, p.no_profissional
order by to_char(t.dt_registro, 'YYYY-MM'), e.no_equipe, p.no_profissional
