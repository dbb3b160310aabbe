-- The report of the original statement on the current schema (PEC 5.x): per team,
-- professional and sheet date, the visits of the sheets of the month.
-- - Team: the sheet's INE names several rows of tb_equipe on real databases (an old
--   deactivated one beside the current one, even several active ones), so each INE
--   takes one name: an active row first, then the newest.
-- - Professional: a sheet keeps the CNS that was current when it was typed, so the
--   CNS is looked up among the current ones and the history; the union keeps one row
--   per professional and CNS. Only professionals with an active role count, tested
--   with EXISTS so that two active roles do not double a visit. The social name is
--   shown unless it is empty (or missing), then the civil name.
-- - One line per team, professional and calendar day: sheets typed at different times
--   of one day are summed, and the line's dt_ficha is that day at midnight.
-- - Named, typed and ordered as the original statement, with the same two conditions
--   on the date, so the parameters take the same types.
-- Written for PostgreSQL 9.6 and later. Comments take whole lines: the program joins
-- the other lines into one.
select date_trunc('day', j.dt_ficha) as dt_ficha, f.no_equipe as unidade, p.profissional, count(k.*)
from tb_cds_visita_domiciliar k
join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
join tb_cds_prof g on g.co_seq_cds_prof = j.co_cds_prof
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
where extract(month from j.dt_ficha) = :mes
and extract(year from j.dt_ficha) = :ano
group by f.no_equipe, p.profissional, date_trunc('day', j.dt_ficha)
order by f.no_equipe, p.profissional, date_trunc('day', j.dt_ficha)
