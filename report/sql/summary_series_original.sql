-- Visits per team, professional and month over a range of whole months, from the
-- original schema: the joins and conditions of the original statement, so that a
-- month's line is the sum of that team and professional's lines in that month's report.
-- One pass over the range, whatever its number of months.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves. The visits are
-- counted per professional row of the sheets (in the warehouse, per team and
-- professional row) first, and named after: the names' joins then see some thousand
-- rows instead of every visit, and count each as often as the report's statement does.
select to_char(v.mes, 'YYYY-MM') as mes, f.no_equipe as unidade, h.no_pessoa_fisica as profissional,
sum(v.visitas) as visitas
from
tb_papel t,
tb_ator_papel s,
tb_pessoa_fisica h,
tb_cds_prof g,
tb_equipe f,
(
    select j.co_cds_prof, date_trunc('month', j.dt_ficha) as mes,
    count(*) as visitas
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
    group by j.co_cds_prof, date_trunc('month', j.dt_ficha)
) v
where
s.co_seq_ator_papel = t.co_ator_papel
and h.co_ator = s.co_ator
and g.nu_cns = h.nu_cns
and f.nu_ine = g.nu_ine
and v.co_cds_prof = g.co_seq_cds_prof
and t.st_ativo = 1
group by v.mes, f.no_equipe, h.no_pessoa_fisica
order by v.mes, f.no_equipe, h.no_pessoa_fisica
