-- The report month's visits by each of the PEC report's groupings, by health unit and by
-- occupation, per team and professional, from the PEC's warehouse, after its leading
-- part (counted_warehouse.sql). A row per grouping (agrupamento: the summary's names,
-- and "unidade" and "categoria"), code as the database holds it (codigo; NULL when the
-- fact records none) and visits; nome is the unit's name on "unidade" rows. Rows are
-- neither summed over namesakes nor ordered: the program (SummaryGroupings) makes the
-- file's codes, sums the rows that read the same and picks each team's unit and each
-- professional's occupation.
-- - Codes from the dimensions' code columns (nu_identificador, sg_sexo, nu_cbo,
--   nu_cnes), never their surrogate keys; a key without a dimension row records none.
--   The rows are counted by the keys and the few dimension rows joined after.
-- - The age band from the birth date on the visit's day (the time key YYYYMMDD): the
--   difference of the two days written YYYYMMDD is the age in whole years times
--   10000, give or take less than 10000, so the bands' first years times 10000 are
--   its bounds; a birth after the visit has no band. The warehouse's own age dimension
--   is not read: the sheets have only the birth date, and one set of bands keeps the
--   two sources comparable.
-- - Two passes over the month's fact rows, each a single aggregation:
--   - the groupings other than the motive: each fact row is unfolded into one
--     (grouping, key) pair per grouping, counted per team and professional. Grouping
--     sets instead sort the month's rows again for each set, twice as long;
--   - the motives: the fact's flags (1 marked), each counted per team and
--     professional and turned into its LEDI code, with the rows that mark none under
--     none. The group flags st_mot_vis_busca_ativa and st_mot_vis_acompanhamento only
--     repeat that a detail was marked, and are not read.
-- - The days are the half-open range from :desde to :ate (dates as text, yyyy-mm-dd) as
--   time keys, made of the text itself with immutable functions, so that the planner
--   folds them into constants and sees the month's share of the fact (a parallel scan
--   of the month's rows through the index on co_dim_tempo).
select x.agrupamento, e.unidade, p.profissional, x.codigo, x.nome, v.visitas
from (
    select k.co_dim_equipe, k.co_dim_profissional, k.agrupamento, k.chave, count(*) as visitas
    from (
        select w.co_dim_equipe, w.co_dim_profissional,
        -- Two arrays of the same length, unnested side by side: each grouping's
        -- number and the fact row's key for it.
        unnest(array[1, 2, 3, 4, 5, 6, 7]) as agrupamento,
        unnest(array[
            cast(w.co_dim_turno as bigint), cast(w.co_dim_tipo_imovel as bigint),
            cast((array[0, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80])[width_bucket(
                    w.co_dim_tempo - cast(to_char(w.dt_nascimento, 'YYYYMMDD') as bigint),
                    -- bigint thresholds, as the day differences: PostgreSQL 12 and older have no
                    -- width_bucket of a bigint over integers.
                    cast(array[0, 10000, 50000, 100000, 150000, 200000, 300000, 400000, 500000, 600000, 700000, 800000]
                         as bigint[]))] as bigint),
            cast(w.co_dim_sexo as bigint), cast(w.st_visita_compartilhada as bigint),
            cast(w.co_dim_unidade_saude as bigint), cast(w.co_dim_cbo as bigint)]) as chave
        from tb_fat_visita_domiciliar w
        where w.co_dim_tempo >= cast(replace(:desde, '-', '') as bigint)
        and w.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
        and w.co_dim_tempo <> 30001231
    ) k
    group by k.co_dim_equipe, k.co_dim_profissional, k.agrupamento, k.chave
    union all
    select k.co_dim_equipe, k.co_dim_profissional, 8, m.codigo, m.visitas
    from (
        select w.co_dim_equipe, w.co_dim_profissional,
        count(*) filter (where w.st_mot_vis_cad_att = 1) as m1,
        count(*) filter (where w.st_mot_vis_visita_periodica = 1) as m29,
        count(*) filter (where w.st_busca_ativa_consulta = 1) as m2,
        count(*) filter (where w.st_busca_ativa_exame = 1) as m3,
        count(*) filter (where w.st_busca_ativa_vacina = 1) as m4,
        count(*) filter (where w.st_busca_ativa_bolsa_familia = 1) as m30,
        count(*) filter (where w.st_acomp_gestante = 1) as m5,
        count(*) filter (where w.st_acomp_puerpera = 1) as m6,
        count(*) filter (where w.st_acomp_recem_nascido = 1) as m7,
        count(*) filter (where w.st_acomp_crianca = 1) as m8,
        count(*) filter (where w.st_acomp_pessoa_idosa = 1) as m38,
        count(*) filter (where w.st_acomp_pessoa_desnutricao = 1) as m9,
        count(*) filter (where w.st_acomp_pessoa_reabil_deficie = 1) as m10,
        count(*) filter (where w.st_acomp_pessoa_hipertensao = 1) as m11,
        count(*) filter (where w.st_acomp_pessoa_diabetes = 1) as m12,
        count(*) filter (where w.st_acomp_pessoa_asma = 1) as m13,
        count(*) filter (where w.st_acomp_pessoa_dpoc_enfisema = 1) as m14,
        count(*) filter (where w.st_acomp_pessoa_cancer = 1) as m15,
        count(*) filter (where w.st_acomp_pessoa_doenca_cronica = 1) as m16,
        count(*) filter (where w.st_acomp_pessoa_hanseniase = 1) as m17,
        count(*) filter (where w.st_acomp_pessoa_tuberculose = 1) as m18,
        count(*) filter (where w.st_acomp_sintomaticos_respirat = 1) as m32,
        count(*) filter (where w.st_acomp_tabagista = 1) as m33,
        count(*) filter (where w.st_acomp_domiciliados_acamados = 1) as m19,
        count(*) filter (where w.st_acomp_condi_vulnerab_social = 1) as m20,
        count(*) filter (where w.st_acomp_condi_bolsa_familia = 1) as m21,
        count(*) filter (where w.st_acomp_saude_mental = 1) as m22,
        count(*) filter (where w.st_acomp_usuario_alcool = 1) as m23,
        count(*) filter (where w.st_acomp_usuario_outras_drogra = 1) as m24,
        count(*) filter (where w.st_mot_vis_egresso_internacao = 1) as m25,
        count(*) filter (where w.st_mot_vis_ctrl_ambnte_vetor = 1) as m26,
        count(*) filter (where w.st_ctrl_amb_vet_acao_educativa = 1) as m34,
        count(*) filter (where w.st_ctrl_amb_vet_imovel_foco = 1) as m35,
        count(*) filter (where w.st_ctrl_amb_vet_acao_mecanica = 1) as m36,
        count(*) filter (where w.st_ctrl_amb_vet_tratamnt_focal = 1) as m37,
        count(*) filter (where w.st_mot_vis_convte_atvidd_cltva = 1) as m27,
        count(*) filter (where w.st_mot_vis_orintacao_prevncao = 1) as m31,
        count(*) filter (where w.st_mot_vis_outros = 1) as m28,
        count(*) filter (where not coalesce(w.st_mot_vis_cad_att = 1 or w.st_mot_vis_visita_periodica = 1 or
            w.st_busca_ativa_consulta = 1 or w.st_busca_ativa_exame = 1 or w.st_busca_ativa_vacina = 1 or
            w.st_busca_ativa_bolsa_familia = 1 or w.st_acomp_gestante = 1 or w.st_acomp_puerpera = 1 or
            w.st_acomp_recem_nascido = 1 or w.st_acomp_crianca = 1 or w.st_acomp_pessoa_idosa = 1 or
            w.st_acomp_pessoa_desnutricao = 1 or w.st_acomp_pessoa_reabil_deficie = 1 or
            w.st_acomp_pessoa_hipertensao = 1 or w.st_acomp_pessoa_diabetes = 1 or w.st_acomp_pessoa_asma = 1 or
            w.st_acomp_pessoa_dpoc_enfisema = 1 or w.st_acomp_pessoa_cancer = 1 or
            w.st_acomp_pessoa_doenca_cronica = 1 or w.st_acomp_pessoa_hanseniase = 1 or
            w.st_acomp_pessoa_tuberculose = 1 or w.st_acomp_sintomaticos_respirat = 1 or
            w.st_acomp_tabagista = 1 or w.st_acomp_domiciliados_acamados = 1 or
            w.st_acomp_condi_vulnerab_social = 1 or w.st_acomp_condi_bolsa_familia = 1 or
            w.st_acomp_saude_mental = 1 or w.st_acomp_usuario_alcool = 1 or w.st_acomp_usuario_outras_drogra = 1 or
            w.st_mot_vis_egresso_internacao = 1 or w.st_mot_vis_ctrl_ambnte_vetor = 1 or
            w.st_ctrl_amb_vet_acao_educativa = 1 or w.st_ctrl_amb_vet_imovel_foco = 1 or
            w.st_ctrl_amb_vet_acao_mecanica = 1 or w.st_ctrl_amb_vet_tratamnt_focal = 1 or
            w.st_mot_vis_convte_atvidd_cltva = 1 or w.st_mot_vis_orintacao_prevncao = 1 or w.st_mot_vis_outros = 1, false)) as sem_motivo
        from tb_fat_visita_domiciliar w
        where w.co_dim_tempo >= cast(replace(:desde, '-', '') as bigint)
        and w.co_dim_tempo < cast(replace(:ate, '-', '') as bigint)
        and w.co_dim_tempo <> 30001231
        group by w.co_dim_equipe, w.co_dim_profissional
    ) k
    cross join lateral (values (1, k.m1), (29, k.m29), (2, k.m2), (3, k.m3), (4, k.m4), (30, k.m30), (5, k.m5),
                               (6, k.m6), (7, k.m7), (8, k.m8), (38, k.m38), (9, k.m9), (10, k.m10), (11, k.m11),
                               (12, k.m12), (13, k.m13), (14, k.m14), (15, k.m15), (16, k.m16), (17, k.m17),
                               (18, k.m18), (32, k.m32), (33, k.m33), (19, k.m19), (20, k.m20), (21, k.m21),
                               (22, k.m22), (23, k.m23), (24, k.m24), (25, k.m25), (26, k.m26), (34, k.m34),
                               (35, k.m35), (36, k.m36), (37, k.m37), (27, k.m27), (31, k.m31), (28, k.m28),
                               (null, k.sem_motivo)) m(codigo, visitas)
    where m.visitas > 0
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
left join tb_dim_turno t on v.agrupamento = 1 and t.co_seq_dim_turno = v.chave
left join tb_dim_tipo_imovel i on v.agrupamento = 2 and i.co_seq_dim_tipo_imovel = v.chave
left join tb_dim_sexo s on v.agrupamento = 4 and s.co_seq_dim_sexo = v.chave
left join tb_dim_unidade_saude d on v.agrupamento = 6 and d.co_seq_dim_unidade_saude = v.chave
left join tb_dim_cbo o on v.agrupamento = 7 and o.co_seq_dim_cbo = v.chave
cross join lateral (
    select case v.agrupamento
           when 1 then 'turno' when 2 then 'imovel' when 3 then 'faixa-etaria' when 4 then 'sexo'
           when 5 then 'compartilhada' when 6 then 'unidade' when 7 then 'categoria' when 8 then 'motivo' end,
    case v.agrupamento
           when 1 then t.nu_identificador when 2 then i.nu_identificador when 4 then s.sg_sexo
           when 6 then d.nu_cnes when 7 then o.nu_cbo else cast(v.chave as text) end,
    d.no_unidade_saude
) x(agrupamento, codigo, nome)
