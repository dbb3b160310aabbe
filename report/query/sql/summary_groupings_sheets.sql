-- The report month's visits by each of the PEC report's groupings, by health unit and by
-- occupation, per team and professional, from the sheets, after the schema's leading
-- part (counted_original.sql or counted_current.sql), in one pass over the month's
-- visits. The rows as summary_groupings_warehouse.sql's: grouping, code as the
-- database holds it (NULL when the visit records none), the unit's name, visits,
-- neither summed over namesakes nor ordered.
-- - Codes from the lookups' no_identificador (the LEDI codes), sg_sexo for the sex,
--   never their keys; a key without a lookup row records none. The visits are grouped
--   by the keys and the few lookup rows joined after.
-- - The age band from the birth date on the sheet's day, as the warehouse statement
--   computes it.
-- - The month's visits are read once, into `visitas`, which two groupings read: the
--   grouping sets, which count each visit once per grouping, and the motives, which
--   would multiply the visits and so are counted apart: each visit's motive keys are
--   looked up through the relation's primary key (for the month's visits alone, not
--   the whole relation) and counted once each; a visit with none counts under none.
--   Grouping by the set of a visit's motives instead made nearly a group per visit.
-- - The unit (nu_cnes) and occupation (nu_cbo_2002) are the sheet's professional
--   row's, so they come with the row's total (the empty grouping set); a unit's name
--   is that of its CNES in tb_unidade_saude, where several rows may hold one: an
--   active one first, then the newest.
-- - The set a row belongs to is told by grouping(), as in the warehouse statement (32:
--   the motives' rows); a motive's code is looked up once the rows are counted.
-- The days as in summary_series_sheets.sql.
-- A second `with` item, after the leading part's `contados`.
, visitas as (
    select j.co_cds_prof, k.co_seq_cds_visita_domiciliar, k.co_cds_turno, k.tp_cds_imovel, k.co_sexo,
    k.st_acompanhada_outro_prof,
    (array[0, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80])[width_bucket(
        cast(to_char(j.dt_ficha, 'YYYYMMDD') as bigint) - cast(to_char(k.dt_nascimento, 'YYYYMMDD') as bigint),
        -- bigint thresholds, as the day differences: PostgreSQL 12 and older have no
        -- width_bucket of a bigint over integers.
        cast(array[0, 10000, 50000, 100000, 150000, 200000, 300000, 400000, 500000, 600000, 700000, 800000]
             as bigint[]))] as faixa
    from tb_cds_visita_domiciliar k
    join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
    where j.dt_ficha >= cast(:desde as timestamp)
    and j.dt_ficha < cast(:ate as timestamp)
)
select x.agrupamento, c.unidade, c.profissional, x.codigo, x.nome, v.visitas * c.vezes as visitas
from (
    select k.co_cds_prof, k.co_cds_turno, k.tp_cds_imovel, k.faixa, k.co_sexo, k.st_acompanhada_outro_prof,
    cast(null as bigint) as motivo,
    grouping(k.co_cds_turno, k.tp_cds_imovel, k.faixa, k.co_sexo, k.st_acompanhada_outro_prof) as conjunto,
    count(*) as visitas
    from visitas k
    group by k.co_cds_prof,
    grouping sets ((k.co_cds_turno), (k.tp_cds_imovel), (k.faixa), (k.co_sexo), (k.st_acompanhada_outro_prof), ())
    union all
    select k.co_cds_prof, null, null, null, null, null, r.motivo, 32, count(*)
    from visitas k
    cross join lateral unnest(coalesce(nullif(array(
        select r.co_cds_visita_dom_motivo
        from rl_cds_visita_dom_motivo r
        where r.co_cds_visita_domiciliar = k.co_seq_cds_visita_domiciliar
    ), '{}'), array[null::bigint])) r(motivo)
    group by k.co_cds_prof, r.motivo
) v
join contados c on c.co_cds_prof = v.co_cds_prof
join tb_cds_prof g on g.co_seq_cds_prof = v.co_cds_prof
left join tb_cds_turno t on t.co_cds_turno = v.co_cds_turno
left join tb_cds_tipo_imovel i on i.co_cds_tipo_imovel = v.tp_cds_imovel
left join tb_sexo s on s.co_sexo = v.co_sexo
left join tb_cds_visita_dom_motivo m on m.co_cds_visita_dom_motivo = v.motivo
left join (
    select distinct on (btrim(d.nu_cnes)) btrim(d.nu_cnes) as nu_cnes, d.no_unidade_saude
    from tb_unidade_saude d
    order by btrim(d.nu_cnes), d.st_ativo = 1 desc, d.co_seq_unidade_saude desc
) u on u.nu_cnes = btrim(g.nu_cnes)
cross join lateral (
    select case v.conjunto
           when 15 then 'turno' when 23 then 'imovel' when 27 then 'faixa-etaria' when 29 then 'sexo'
           when 30 then 'compartilhada' end as agrupamento,
    case v.conjunto
           when 15 then t.no_identificador when 23 then i.no_identificador when 27 then cast(v.faixa as text)
           when 29 then s.sg_sexo when 30 then cast(v.st_acompanhada_outro_prof as text) end as codigo,
    cast(null as varchar) as nome
    where v.conjunto < 31
    union all
    select 'unidade', g.nu_cnes, u.no_unidade_saude where v.conjunto = 31
    union all
    select 'categoria', g.nu_cbo_2002, null where v.conjunto = 31
    union all
    select 'motivo', m.no_identificador, null where v.conjunto = 32
) x
