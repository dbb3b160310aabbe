-- The month's facts in one pass, per team and professional, from the PEC's warehouse,
-- after its leading part (counted_warehouse.sql): the visits by outcome, so that the
-- four counts of a line add up to that team and professional's lines in the report, and
-- the visits with an identified citizen.
-- - The outcome is the outcome dimension's code (nu_identificador; its key is a
--   surrogate and is never compared with the codes): 1 done, 2 refused, 3 absent; no
--   outcome or another code is unknown.
-- - A citizen is identified by the fact's CNS or CPF (nu_cns is char(15),
--   blank-padded), neither blank nor "-"; on a periodic visit the CNS is the family
--   head's. Only the count leaves the database, never a citizen's number.
-- A warehouse without the citizen's columns is read by summary_outcome_warehouse.sql,
-- the same outcome counts alone. The days as in summary_groupings_warehouse.sql.
select e.unidade, p.profissional,
sum(v.feitas) as feitas,
sum(v.recusadas) as recusadas,
sum(v.ausentes) as ausentes,
sum(v.sem_desfecho) as sem_desfecho,
sum(v.identificadas) as identificadas
from (
    select w.co_dim_equipe, w.co_dim_profissional,
    count(*) filter (where btrim(d.nu_identificador) = '1') as feitas,
    count(*) filter (where btrim(d.nu_identificador) = '2') as recusadas,
    count(*) filter (where btrim(d.nu_identificador) = '3') as ausentes,
    count(*) filter (where d.nu_identificador is null or btrim(d.nu_identificador) not in ('1', '2', '3')) as sem_desfecho,
    count(*) filter (where coalesce(btrim(w.nu_cns), '') not in ('', '-')
    or coalesce(btrim(w.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
    from tb_fat_visita_domiciliar w
    left join tb_dim_desfecho_visita d on d.co_seq_dim_desfecho_visita = w.co_dim_desfecho_visita
    where w.co_dim_tempo >= cast(replace(:desde, '-', '') as bigint)
    and w.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
    and w.co_dim_tempo <> 30001231
    group by w.co_dim_equipe, w.co_dim_profissional
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
group by e.unidade, p.profissional
order by e.unidade, p.profissional
