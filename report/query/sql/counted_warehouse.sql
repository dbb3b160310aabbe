-- Who counts, in the PEC's warehouse, as the report's warehouse statement counts: the
-- team and professional rows of the dimensions, with their names. The rows "-" stand
-- for "none" and do not count. Each fact row counts once, whatever its outcome and
-- whoever the professional is now.
-- The leading part of every summary statement on the warehouse: the program, like the
-- tests' psql, sends it followed by the fact's part (summary_*_warehouse.sql), which
-- counts the fact rows of a range of days per team and professional row and joins them
-- here. The fact's time key is the day written YYYYMMDD, so the days and months come
-- from the key itself; the far-future day 30001231 stands for "none" and does not count.
with equipes as (
    select e.co_seq_dim_equipe as co_dim_equipe, e.no_equipe as unidade
    from tb_dim_equipe e
    where e.nu_ine is distinct from '-'
), profissionais as (
    select p.co_seq_dim_profissional as co_dim_profissional, p.no_profissional as profissional
    from tb_dim_profissional p
    where p.nu_cns is distinct from '-'
)
