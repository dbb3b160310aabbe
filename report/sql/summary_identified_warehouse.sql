-- The month's visits with an identified citizen, per team and professional, from the
-- PEC's warehouse, after its leading part (counted_warehouse.sql). A citizen is
-- identified by the fact's CNS or CPF (nu_cns is char(15), blank-padded), neither blank
-- nor "-"; on a periodic visit the CNS is the family head's: the visit still names a
-- citizen. Only the count leaves the database, never a citizen's number. The days as in
-- summary_series_warehouse.sql.
select e.unidade, p.profissional, sum(v.identificadas) as identificadas
from (
    select w.co_dim_equipe, w.co_dim_profissional,
    count(*) filter (where coalesce(btrim(w.nu_cns), '') not in ('', '-')
    or coalesce(btrim(w.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
    from tb_fat_visita_domiciliar w
    where w.co_dim_tempo >= cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo < cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint)
    and w.co_dim_tempo <> 30001231
    group by w.co_dim_equipe, w.co_dim_profissional
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
group by e.unidade, p.profissional
order by e.unidade, p.profissional
