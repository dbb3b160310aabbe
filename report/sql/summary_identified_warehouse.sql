-- The month's visits with an identified citizen, per team and professional, from the
-- PEC's warehouse: the joins and conditions of the warehouse statement. A citizen is
-- identified by the fact's CNS or CPF (nu_cns is char(15), blank-padded), neither blank
-- nor "-".
-- On a periodic visit the CNS is the family head's: the visit still names a citizen.
-- Only the count leaves the database, never a citizen's number.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves.
select e.no_equipe as unidade, p.no_profissional as profissional,
count(*) filter (where coalesce(btrim(v.nu_cns), '') not in ('', '-')
or coalesce(btrim(v.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
from tb_fat_visita_domiciliar v
join tb_dim_tempo t on t.co_seq_dim_tempo = v.co_dim_tempo
join tb_dim_equipe e on e.co_seq_dim_equipe = v.co_dim_equipe
join tb_dim_profissional p on p.co_seq_dim_profissional = v.co_dim_profissional
where v.co_dim_tempo >= cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint)
and v.co_dim_tempo < cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint)
and v.co_dim_tempo <> 30001231
and e.nu_ine is distinct from '-'
and p.nu_cns is distinct from '-'
group by e.no_equipe, p.no_profissional
order by e.no_equipe, p.no_profissional
