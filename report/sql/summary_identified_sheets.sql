-- The month's visits with an identified citizen, per team and professional, from the
-- sheets, after the schema's leading part (counted_original.sql or counted_current.sql).
-- A citizen is identified by the visit's CNS or CPF, neither blank nor "-"; on a
-- periodic visit the CNS is the family head's: the visit still names a citizen. Only
-- the count leaves the database, never a citizen's number. The days as in
-- summary_series_sheets.sql.
select c.unidade, c.profissional, sum(v.identificadas * c.vezes) as identificadas
from (
    select j.co_cds_prof,
    count(*) filter (where coalesce(btrim(k.nu_cartao_sus), '') not in ('', '-')
    or coalesce(btrim(k.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
    group by j.co_cds_prof
) v
join contados c on c.co_cds_prof = v.co_cds_prof
group by c.unidade, c.profissional
order by c.unidade, c.profissional
