-- The report month's visits by each of the PEC report's groupings, by health unit and by
-- occupation, per team and professional, from the sheets, after the schema's leading
-- part (counted_original.sql or counted_current.sql), in one pass over the month's
-- visits. The rows as summary_groupings_warehouse.sql's: grouping, code as the
-- database holds it ('' when the visit records none), the unit's name, visits.
-- - Codes from the lookups' no_identificador (the LEDI codes), sg_sexo for the sex,
--   never their keys; a key without a lookup row records none.
-- - The age band from the birth date on the sheet's day, as the warehouse statement
--   computes it.
-- - The motives multiply rows: each visit's distinct motive codes are gathered into
--   one array, by the relation's key, so that the visits are still read once; a visit
--   with none counts under ''.
-- - The unit (nu_cnes) and occupation (nu_cbo_2002) are the sheet's professional row's,
--   so they come with the row's total (the empty grouping set); a unit's name is that
--   of its CNES in tb_unidade_saude, where several rows may hold one: an active one
--   first, then the newest.
-- The days as in summary_series_sheets.sql.
select x.agrupamento, c.unidade, c.profissional, x.codigo, u.no_unidade_saude as nome,
sum(v.visitas * c.vezes) as visitas
from (
    select k.co_cds_prof, k.turno, k.imovel, k.faixa, k.sexo, k.compartilhada, k.motivos,
    grouping(k.turno, k.imovel, k.faixa, k.sexo, k.compartilhada, k.motivos) = 63 as total, count(*) as visitas
    from (
        select k.co_cds_prof, k.turno, k.imovel, k.sexo, k.compartilhada, k.motivos,
        case when k.idade >= 0 then cast((array[0, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80])[
        width_bucket(k.idade / 10000, array[1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80]) + 1] as text) else '' end as faixa
        from (
            select j.co_cds_prof,
            coalesce(t.no_identificador, '') as turno,
            coalesce(i.no_identificador, '') as imovel,
            coalesce(s.sg_sexo, '') as sexo,
            coalesce(cast(k.st_acompanhada_outro_prof as text), '') as compartilhada,
            cast(to_char(j.dt_ficha, 'YYYYMMDD') as bigint) - cast(to_char(k.dt_nascimento, 'YYYYMMDD') as bigint)
            as idade,
            array(
                select distinct coalesce(m.no_identificador, '')
                from rl_cds_visita_dom_motivo r
                join tb_cds_visita_dom_motivo m on m.co_cds_visita_dom_motivo = r.co_cds_visita_dom_motivo
                where r.co_cds_visita_domiciliar = k.co_seq_cds_visita_domiciliar
            ) as motivos
            from tb_cds_visita_domiciliar k
            join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
            left join tb_cds_turno t on t.co_cds_turno = k.co_cds_turno
            left join tb_cds_tipo_imovel i on i.co_cds_tipo_imovel = k.tp_cds_imovel
            left join tb_sexo s on s.co_sexo = k.co_sexo
            where j.dt_ficha >= cast(:desde as timestamp)
            and j.dt_ficha < cast(:ate as timestamp)
        ) k
    ) k
    group by k.co_cds_prof,
    grouping sets ((k.turno), (k.imovel), (k.faixa), (k.sexo), (k.compartilhada), (k.motivos), ())
) v
join contados c on c.co_cds_prof = v.co_cds_prof
join lateral (
    select case when v.total then coalesce(g.nu_cnes, '') end as cnes,
    case when v.total then coalesce(g.nu_cbo_2002, '') end as cbo
    from tb_cds_prof g
    where g.co_seq_cds_prof = v.co_cds_prof
) v2 on true
cross join lateral (
    values ('turno', v.turno), ('imovel', v.imovel), ('faixa-etaria', v.faixa), ('sexo', v.sexo),
    ('compartilhada', v.compartilhada), ('unidade', v2.cnes), ('categoria', v2.cbo)
    union all
    select 'motivo', m.codigo from unnest(case when v.motivos = '{}' then array[''] else v.motivos end) m(codigo)
) x(agrupamento, codigo)
left join (
    select distinct on (btrim(d.nu_cnes)) btrim(d.nu_cnes) as nu_cnes, d.no_unidade_saude
    from tb_unidade_saude d
    order by btrim(d.nu_cnes), d.st_ativo = 1 desc, d.co_seq_unidade_saude desc
) u on x.agrupamento = 'unidade' and u.nu_cnes = btrim(x.codigo)
where x.codigo is not null
group by x.agrupamento, c.unidade, c.profissional, x.codigo, u.no_unidade_saude
order by x.agrupamento, c.unidade, c.profissional, x.codigo
