select
j.dt_ficha,
f.no_equipe UNIDADE,
h.no_pessoa_fisica PROFISSIONAL,
count(k.*)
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
and extract(month from j.dt_ficha) = :mes
and extract(year from j.dt_ficha) = :ano
and t.st_ativo = 1
group by
f.no_equipe, h.no_pessoa_fisica, j.dt_ficha
order by
f.no_equipe, h.no_pessoa_fisica, j.dt_ficha
