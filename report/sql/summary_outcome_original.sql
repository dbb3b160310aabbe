-- The month's visits by outcome, per team and professional, from the original schema:
-- the joins and conditions of the original statement, so that the four counts of a line
-- add up to that team and professional's lines in the report. The outcome is the code
-- of the sheet's outcome (no_identificador of its lookup table): 1 done, 2 refused, 3
-- absent; no outcome or another code is unknown.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select f.no_equipe as unidade, h.no_pessoa_fisica as profissional,
sum(v.feitas) as feitas,
sum(v.recusadas) as recusadas,
sum(v.ausentes) as ausentes,
sum(v.sem_desfecho) as sem_desfecho
from
tb_papel t,
tb_ator_papel s,
tb_pessoa_fisica h,
tb_cds_prof g,
tb_equipe f,
(
    select j.co_cds_prof,
    count(*) filter (where btrim(o.no_identificador) = '1') as feitas,
    count(*) filter (where btrim(o.no_identificador) = '2') as recusadas,
    count(*) filter (where btrim(o.no_identificador) = '3') as ausentes,
    count(*) filter (where o.no_identificador is null or btrim(o.no_identificador) not in ('1', '2', '3')) as sem_desfecho
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    left join tb_cds_visita_dom_desfecho o on o.co_cds_visita_dom_desfecho = k.co_cds_visita_dom_desfecho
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
