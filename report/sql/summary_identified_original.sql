-- The month's visits with an identified citizen, per team and professional, from the
-- original schema: the joins and conditions of the original statement. A citizen is
-- identified by the visit's CNS or CPF, neither blank nor "-".
-- On a periodic visit the CNS is the family head's: the visit still names a citizen.
-- Only the count leaves the database, never a citizen's number.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select f.no_equipe as unidade, h.no_pessoa_fisica as profissional,
sum(v.identificadas) as identificadas
from
tb_papel t,
tb_ator_papel s,
tb_pessoa_fisica h,
tb_cds_prof g,
tb_equipe f,
(
    select j.co_cds_prof,
    count(*) filter (where coalesce(btrim(k.nu_cartao_sus), '') not in ('', '-')
    or coalesce(btrim(k.nu_cpf_cidadao), '') not in ('', '-')) as identificadas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
    group by j.co_cds_prof
) v
where
s.co_seq_ator_papel = t.co_ator_papel
and h.co_ator = s.co_ator
and g.nu_cns = h.nu_cns
and f.nu_ine = g.nu_ine
and v.co_cds_prof = g.co_seq_cds_prof
and t.st_ativo = 1
group by f.no_equipe, h.no_pessoa_fisica
order by f.no_equipe, h.no_pessoa_fisica
