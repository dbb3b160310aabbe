-- The month's visits by outcome, per team and professional, from the PEC's warehouse:
-- the joins and conditions of the warehouse statement, so that the four counts of a
-- line add up to that team and professional's lines in the report. The outcome is the
-- outcome dimension's code (nu_identificador; its key is a surrogate and is never
-- compared with the codes): 1 done, 2 refused, 3 absent; no outcome or another code is
-- unknown.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select e.no_equipe as unidade, p.no_profissional as profissional,
sum(v.feitas) as feitas,
sum(v.recusadas) as recusadas,
sum(v.ausentes) as ausentes,
sum(v.sem_desfecho) as sem_desfecho
from (
    select w.co_dim_equipe, w.co_dim_profissional,
    count(*) filter (where btrim(d.nu_identificador) = '1') as feitas,
    count(*) filter (where btrim(d.nu_identificador) = '2') as recusadas,
    count(*) filter (where btrim(d.nu_identificador) = '3') as ausentes,
    count(*) filter (where d.nu_identificador is null or btrim(d.nu_identificador) not in ('1', '2', '3')) as sem_desfecho
    from tb_fat_visita_domiciliar w
    join tb_dim_tempo t on t.co_seq_dim_tempo = w.co_dim_tempo
    left join tb_dim_desfecho_visita d on d.co_seq_dim_desfecho_visita = w.co_dim_desfecho_visita
    where w.co_dim_tempo >= cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo < cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo <> 30001231
    group by w.co_dim_equipe, w.co_dim_profissional
) v
join tb_dim_equipe e on e.co_seq_dim_equipe = v.co_dim_equipe
join tb_dim_profissional p on p.co_seq_dim_profissional = v.co_dim_profissional
where e.nu_ine is distinct from '-'
and p.nu_cns is distinct from '-'
group by e.no_equipe, p.no_profissional
order by e.no_equipe, p.no_profissional
