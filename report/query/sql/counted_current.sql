-- Who counts, on the current schema (PEC 5.x), as the report's current statement
-- counts: each professional row of the sheets (tb_cds_prof) with the name of its team
-- and of its professional, and how many times each of its visits counts there.
-- - Team: the sheet's INE names several rows of tb_equipe on real databases, so each INE
--   takes one name: an active row first, then the newest.
-- - Professional: a sheet keeps the CNS that was current when it was typed, so the CNS
--   is looked up among the current ones and the history. Only professionals with an
--   active role count, tested with EXISTS so that two active roles do not double a
--   visit. The social name is shown unless it is empty (or missing), then the civil name.
-- - A CNS that two professionals share counts the visit for each, as the report's
--   statement does: `vezes` holds how often.
-- The leading part of every summary statement on this schema: the program, like the
-- tests' psql, sends it followed by the fact's part (summary_*_sheets.sql).
with contados as (
    select g.co_seq_cds_prof as co_cds_prof, f.no_equipe as unidade, p.profissional, count(*) as vezes
    from tb_cds_prof g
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
    group by g.co_seq_cds_prof, f.no_equipe, p.profissional
)
