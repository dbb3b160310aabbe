-- Who counts, on the original schema, as the report's statement counts: each
-- professional row of the sheets (tb_cds_prof) with the name of its team and of its
-- person, and how many times each of its visits counts there. The report's statement
-- joins every visit to every active role of the person (tb_papel.st_ativo = 1) and to
-- every team row of the sheet's INE, and groups by the two names: a visit counts once per
-- such pair of rows, which `vezes` holds.
-- The leading part of every summary statement on this schema: the program, like the
-- tests' psql, sends it followed by the fact's part (summary_*_sheets.sql), which
-- counts the visits per professional row and joins them here.
with contados as (
    select g.co_seq_cds_prof as co_cds_prof, f.no_equipe as unidade, h.no_pessoa_fisica as profissional,
    count(*) as vezes
    from
    tb_papel t,
    tb_ator_papel s,
    tb_pessoa_fisica h,
    tb_cds_prof g,
    tb_equipe f
    where
    s.co_seq_ator_papel = t.co_ator_papel
    and h.co_ator = s.co_ator
    and g.nu_cns = h.nu_cns
    and f.nu_ine = g.nu_ine
    and t.st_ativo = 1
    group by g.co_seq_cds_prof, f.no_equipe, h.no_pessoa_fisica
)
