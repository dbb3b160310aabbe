-- The report month's visits by each of the PEC report's groupings, by health unit and by
-- occupation, per team and professional, from the PEC's warehouse, after its leading
-- part (counted_warehouse.sql), in one pass over the month's fact rows. A row per
-- grouping (agrupamento: the summary's names, and "unidade" and "categoria"), code as
-- the database holds it (codigo; NULL when the fact records none) and visits; nome is
-- the unit's name on "unidade" rows. Rows are neither summed over namesakes nor
-- ordered: the program (SummaryGroupings) makes the file's codes, sums the rows that
-- read the same and picks each team's unit and each professional's occupation.
-- - Codes from the dimensions' code columns (nu_identificador, sg_sexo, nu_cbo,
--   nu_cnes), never their surrogate keys; a key without a dimension row records none.
--   The rows are grouped by the keys and the few dimension rows joined after.
-- - The age band from the birth date on the visit's day (the time key YYYYMMDD): the
--   difference of the two days written YYYYMMDD is the age in whole years times
--   10000, give or take less than 10000, so the bands' first years times 10000 are
--   its bounds; a birth after the visit has no band. The warehouse's own age dimension
--   is not read: the sheets have only the birth date, and one set of bands keeps the
--   two sources comparable.
-- - The motives are the fact's flags (1 marked), each turned into its LEDI code; a
--   row with none counts under none. The group flags st_mot_vis_busca_ativa and
--   st_mot_vis_acompanhamento only repeat that a detail was marked, and are not read.
-- - Grouping sets count each fact row once per grouping; the set a row belongs to is
--   told by grouping(), whose bits are 1 for the columns a set leaves out (turno the
--   highest), since a NULL key is a value of its own set.
-- The days as in summary_series_warehouse.sql.
select x.agrupamento, e.unidade, p.profissional, x.codigo, x.nome, v.visitas
from (
    select k.co_dim_equipe, k.co_dim_profissional, k.co_dim_turno, k.co_dim_tipo_imovel, k.faixa, k.co_dim_sexo,
    k.st_visita_compartilhada, k.co_dim_unidade_saude, k.co_dim_cbo, k.motivos,
    grouping(k.co_dim_turno, k.co_dim_tipo_imovel, k.faixa, k.co_dim_sexo, k.st_visita_compartilhada,
             k.co_dim_unidade_saude, k.co_dim_cbo, k.motivos) as conjunto,
    count(*) as visitas
    from (
        select w.co_dim_equipe, w.co_dim_profissional, w.co_dim_turno, w.co_dim_tipo_imovel, w.co_dim_sexo,
        w.st_visita_compartilhada, w.co_dim_unidade_saude, w.co_dim_cbo,
        (array[0, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80])[width_bucket(
            w.co_dim_tempo - cast(to_char(w.dt_nascimento, 'YYYYMMDD') as bigint),
            -- bigint thresholds, as the day differences: PostgreSQL 12 and older have no
            -- width_bucket of a bigint over integers.
            cast(array[0, 10000, 50000, 100000, 150000, 200000, 300000, 400000, 500000, 600000, 700000, 800000]
                 as bigint[]))] as faixa,
        array_remove(array[
            case when w.st_mot_vis_cad_att = 1 then 1 end,
            case when w.st_mot_vis_visita_periodica = 1 then 29 end,
            case when w.st_busca_ativa_consulta = 1 then 2 end,
            case when w.st_busca_ativa_exame = 1 then 3 end,
            case when w.st_busca_ativa_vacina = 1 then 4 end,
            case when w.st_busca_ativa_bolsa_familia = 1 then 30 end,
            case when w.st_acomp_gestante = 1 then 5 end,
            case when w.st_acomp_puerpera = 1 then 6 end,
            case when w.st_acomp_recem_nascido = 1 then 7 end,
            case when w.st_acomp_crianca = 1 then 8 end,
            case when w.st_acomp_pessoa_idosa = 1 then 38 end,
            case when w.st_acomp_pessoa_desnutricao = 1 then 9 end,
            case when w.st_acomp_pessoa_reabil_deficie = 1 then 10 end,
            case when w.st_acomp_pessoa_hipertensao = 1 then 11 end,
            case when w.st_acomp_pessoa_diabetes = 1 then 12 end,
            case when w.st_acomp_pessoa_asma = 1 then 13 end,
            case when w.st_acomp_pessoa_dpoc_enfisema = 1 then 14 end,
            case when w.st_acomp_pessoa_cancer = 1 then 15 end,
            case when w.st_acomp_pessoa_doenca_cronica = 1 then 16 end,
            case when w.st_acomp_pessoa_hanseniase = 1 then 17 end,
            case when w.st_acomp_pessoa_tuberculose = 1 then 18 end,
            case when w.st_acomp_sintomaticos_respirat = 1 then 32 end,
            case when w.st_acomp_tabagista = 1 then 33 end,
            case when w.st_acomp_domiciliados_acamados = 1 then 19 end,
            case when w.st_acomp_condi_vulnerab_social = 1 then 20 end,
            case when w.st_acomp_condi_bolsa_familia = 1 then 21 end,
            case when w.st_acomp_saude_mental = 1 then 22 end,
            case when w.st_acomp_usuario_alcool = 1 then 23 end,
            case when w.st_acomp_usuario_outras_drogra = 1 then 24 end,
            case when w.st_mot_vis_egresso_internacao = 1 then 25 end,
            case when w.st_mot_vis_ctrl_ambnte_vetor = 1 then 26 end,
            case when w.st_ctrl_amb_vet_acao_educativa = 1 then 34 end,
            case when w.st_ctrl_amb_vet_imovel_foco = 1 then 35 end,
            case when w.st_ctrl_amb_vet_acao_mecanica = 1 then 36 end,
            case when w.st_ctrl_amb_vet_tratamnt_focal = 1 then 37 end,
            case when w.st_mot_vis_convte_atvidd_cltva = 1 then 27 end,
            case when w.st_mot_vis_orintacao_prevncao = 1 then 31 end,
            case when w.st_mot_vis_outros = 1 then 28 end], null) as motivos
        from tb_fat_visita_domiciliar w
        where w.co_dim_tempo >= (select cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint))
        and w.co_dim_tempo < (select cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint))
        and w.co_dim_tempo <> 30001231
    ) k
    group by k.co_dim_equipe, k.co_dim_profissional,
    grouping sets ((k.co_dim_turno), (k.co_dim_tipo_imovel), (k.faixa), (k.co_dim_sexo), (k.st_visita_compartilhada),
                   (k.co_dim_unidade_saude), (k.co_dim_cbo), (k.motivos))
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
left join tb_dim_turno t on t.co_seq_dim_turno = v.co_dim_turno
left join tb_dim_tipo_imovel i on i.co_seq_dim_tipo_imovel = v.co_dim_tipo_imovel
left join tb_dim_sexo s on s.co_seq_dim_sexo = v.co_dim_sexo
left join tb_dim_unidade_saude d on d.co_seq_dim_unidade_saude = v.co_dim_unidade_saude
left join tb_dim_cbo o on o.co_seq_dim_cbo = v.co_dim_cbo
cross join lateral (
    select case v.conjunto
           when 127 then 'turno' when 191 then 'imovel' when 223 then 'faixa-etaria' when 239 then 'sexo'
           when 247 then 'compartilhada' when 251 then 'unidade' when 253 then 'categoria' end as agrupamento,
    case v.conjunto
           when 127 then t.nu_identificador when 191 then i.nu_identificador when 223 then cast(v.faixa as text)
           when 239 then s.sg_sexo when 247 then cast(v.st_visita_compartilhada as text) when 251 then d.nu_cnes
           when 253 then o.nu_cbo end as codigo,
    d.no_unidade_saude as nome
    where v.conjunto <> 254
    union all
    select 'motivo', cast(m.codigo as text), null
    from unnest(case when v.conjunto = 254 then coalesce(nullif(v.motivos, '{}'), array[null::integer]) end) m(codigo)
) x
