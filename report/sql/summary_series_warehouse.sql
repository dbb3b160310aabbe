-- Visits per team, professional and month over a range of whole months, from the PEC's
-- warehouse: the joins and conditions of the warehouse statement, so that a month's
-- line is the sum of that team and professional's lines in that month's report. One
-- pass over the range, whatever its number of months.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select to_char(v.mes, 'YYYY-MM') as mes, e.no_equipe as unidade, p.no_profissional as profissional,
sum(v.visitas) as visitas
from (
    select w.co_dim_equipe, w.co_dim_profissional, date_trunc('month', t.dt_registro) as mes,
    count(*) as visitas
    from tb_fat_visita_domiciliar w
    join tb_dim_tempo t on t.co_seq_dim_tempo = w.co_dim_tempo
    where w.co_dim_tempo >= cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo < cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo <> 30001231
    group by w.co_dim_equipe, w.co_dim_profissional, date_trunc('month', t.dt_registro)
) v
join tb_dim_equipe e on e.co_seq_dim_equipe = v.co_dim_equipe
join tb_dim_profissional p on p.co_seq_dim_profissional = v.co_dim_profissional
where e.nu_ine is distinct from '-'
and p.nu_cns is distinct from '-'
group by v.mes, e.no_equipe, p.no_profissional
order by v.mes, e.no_equipe, p.no_profissional
