-- The month's visits with an identified citizen, per team and professional, from the
-- current schema's sheets: the joins and conditions of the current statement. A citizen
-- is identified by the visit's CNS or CPF, neither blank nor "-".
-- On a periodic visit the CNS is the family head's: the visit still names a citizen.
-- Only the count leaves the database, never a citizen's number.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select f.no_equipe as unidade, p.profissional as profissional,
sum(v.identificadas) as identificadas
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
join tb_cds_prof g on g.co_seq_cds_prof = v.co_cds_prof
join (
    select distinct on (e.nu_ine) e.nu_ine, e.no_equipe
    from tb_equipe e
    order by e.nu_ine, e.st_ativo = 1 desc, e.co_seq_equipe desc
) f on f.nu_ine = g.nu_ine
join (
    select c.nu_cns, coalesce(nullif(t.no_social_profissional, ''), t.no_civil_profissional) as profissional
    from (
        select co_seq_prof as co_prof, nu_cns from tb_prof
        union
        select co_prof, nu_cns from tb_prof_historico_cns
    ) c
    join tb_prof t on t.co_seq_prof = c.co_prof
    where exists (select 1 from tb_ator_papel s where s.co_prof = t.co_seq_prof and s.st_ativo = 1)
) p on p.nu_cns = g.nu_cns
group by f.no_equipe, p.profissional
order by f.no_equipe, p.profissional
