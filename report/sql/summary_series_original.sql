-- Visits per team, professional and month over a range of whole months, from the
-- original schema: the joins and conditions of the original statement, so that a
-- month's line is the sum of that team and professional's lines in that month's report.
-- One pass over the range, whatever its number of months.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one. The days are the half-open range from :desde to :ate
-- (dates as text, yyyy-mm-dd), so that an index on the date serves.
select to_char(j.dt_ficha, 'YYYY-MM') as mes, f.no_equipe as unidade, h.no_pessoa_fisica as profissional,
count(*) as visitas
from
tb_papel t,
tb_ator_papel s,
tb_pessoa_fisica h,
tb_cds_prof g,
tb_equipe f,
tb_cds_ficha_visita_domiciliar j,
tb_cds_visita_domiciliar k
where
s.co_seq_ator_papel = t.co_ator_papel
and h.co_ator = s.co_ator
and g.nu_cns = h.nu_cns
and f.nu_ine = g.nu_ine
and j.co_cds_prof = g.co_seq_cds_prof
and k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom
and j.dt_ficha >= cast(:desde as timestamp)
and j.dt_ficha < cast(:ate as timestamp)
and t.st_ativo = 1
group by to_char(j.dt_ficha, 'YYYY-MM'), f.no_equipe, h.no_pessoa_fisica
order by to_char(j.dt_ficha, 'YYYY-MM'), f.no_equipe, h.no_pessoa_fisica
