-- The report month's visits by each of the PEC report's groupings, by health unit and by
-- occupation, per team and professional, from the PEC's warehouse, after its leading
-- part (counted_warehouse.sql), in one pass over the month's fact rows. A row per
-- grouping (agrupamento: the summary's names, and "unidade" and "categoria"), code as
-- the database holds it (codigo; '' when the fact records none) and visits; nome is
-- the unit's name on "unidade" rows. The program trims the codes and takes "-" for
-- none; it picks each team's unit and each professional's occupation.
-- - Codes from the dimensions' code columns (nu_identificador, sg_sexo, nu_cbo,
--   nu_cnes), never their surrogate keys; a key without a dimension row records none.
-- - The age band from the birth date on the visit's day (the time key YYYYMMDD): the
--   difference of the two days written YYYYMMDD, divided by 10000, is the age in
--   whole years. The warehouse's own age dimension is not read: the sheets have only
--   the birth date, and one set of bands keeps the two sources comparable.
-- - The motives are the fact's flags (1 marked), each with its LEDI code; a row with
--   none counts under ''. The group flags st_mot_vis_busca_ativa and
--   st_mot_vis_acompanhamento only repeat that a detail was marked, and are not read.
-- - Grouping sets count each fact row once per grouping; the unpivot after the
--   aggregate sees a few rows per professional, not each visit.
-- The days as in summary_series_warehouse.sql.
select x.agrupamento, e.unidade, p.profissional, x.codigo, u.no_unidade_saude as nome, sum(v.visitas) as visitas
from (
    select k.co_dim_equipe, k.co_dim_profissional, k.turno, k.imovel, k.faixa, k.sexo, k.compartilhada, k.cnes,
    k.cbo, k.motivos, count(*) as visitas
    from (
        select k.co_dim_equipe, k.co_dim_profissional, k.turno, k.imovel, k.sexo, k.compartilhada, k.cnes, k.cbo,
        k.motivos,
        case when k.idade >= 0 then cast((array[0, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80])[
        width_bucket(k.idade / 10000, array[1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80]) + 1] as text) else '' end as faixa
        from (
            select f.co_dim_equipe, f.co_dim_profissional,
            coalesce(t.nu_identificador, '') as turno,
            coalesce(i.nu_identificador, '') as imovel,
            coalesce(s.sg_sexo, '') as sexo,
            coalesce(cast(f.st_visita_compartilhada as text), '') as compartilhada,
            coalesce(d.nu_cnes, '') as cnes,
            coalesce(o.nu_cbo, '') as cbo,
            f.co_dim_tempo - cast(to_char(f.dt_nascimento, 'YYYYMMDD') as bigint) as idade,
            array_remove(array[
            case when f.st_mot_vis_cad_att = 1 then '1' end,
            case when f.st_mot_vis_visita_periodica = 1 then '29' end,
            case when f.st_busca_ativa_consulta = 1 then '2' end,
            case when f.st_busca_ativa_exame = 1 then '3' end,
            case when f.st_busca_ativa_vacina = 1 then '4' end,
            case when f.st_busca_ativa_bolsa_familia = 1 then '30' end,
            case when f.st_acomp_gestante = 1 then '5' end,
            case when f.st_acomp_puerpera = 1 then '6' end,
            case when f.st_acomp_recem_nascido = 1 then '7' end,
            case when f.st_acomp_crianca = 1 then '8' end,
            case when f.st_acomp_pessoa_idosa = 1 then '38' end,
            case when f.st_acomp_pessoa_desnutricao = 1 then '9' end,
            case when f.st_acomp_pessoa_reabil_deficie = 1 then '10' end,
            case when f.st_acomp_pessoa_hipertensao = 1 then '11' end,
            case when f.st_acomp_pessoa_diabetes = 1 then '12' end,
            case when f.st_acomp_pessoa_asma = 1 then '13' end,
            case when f.st_acomp_pessoa_dpoc_enfisema = 1 then '14' end,
            case when f.st_acomp_pessoa_cancer = 1 then '15' end,
            case when f.st_acomp_pessoa_doenca_cronica = 1 then '16' end,
            case when f.st_acomp_pessoa_hanseniase = 1 then '17' end,
            case when f.st_acomp_pessoa_tuberculose = 1 then '18' end,
            case when f.st_acomp_sintomaticos_respirat = 1 then '32' end,
            case when f.st_acomp_tabagista = 1 then '33' end,
            case when f.st_acomp_domiciliados_acamados = 1 then '19' end,
            case when f.st_acomp_condi_vulnerab_social = 1 then '20' end,
            case when f.st_acomp_condi_bolsa_familia = 1 then '21' end,
            case when f.st_acomp_saude_mental = 1 then '22' end,
            case when f.st_acomp_usuario_alcool = 1 then '23' end,
            case when f.st_acomp_usuario_outras_drogra = 1 then '24' end,
            case when f.st_mot_vis_egresso_internacao = 1 then '25' end,
            case when f.st_mot_vis_ctrl_ambnte_vetor = 1 then '26' end,
            case when f.st_ctrl_amb_vet_acao_educativa = 1 then '34' end,
            case when f.st_ctrl_amb_vet_imovel_foco = 1 then '35' end,
            case when f.st_ctrl_amb_vet_acao_mecanica = 1 then '36' end,
            case when f.st_ctrl_amb_vet_tratamnt_focal = 1 then '37' end,
            case when f.st_mot_vis_convte_atvidd_cltva = 1 then '27' end,
            case when f.st_mot_vis_orintacao_prevncao = 1 then '31' end,
            case when f.st_mot_vis_outros = 1 then '28' end], null) as motivos
            from tb_fat_visita_domiciliar f
            left join tb_dim_turno t on t.co_seq_dim_turno = f.co_dim_turno
            left join tb_dim_tipo_imovel i on i.co_seq_dim_tipo_imovel = f.co_dim_tipo_imovel
            left join tb_dim_sexo s on s.co_seq_dim_sexo = f.co_dim_sexo
            left join tb_dim_unidade_saude d on d.co_seq_dim_unidade_saude = f.co_dim_unidade_saude
            left join tb_dim_cbo o on o.co_seq_dim_cbo = f.co_dim_cbo
            where f.co_dim_tempo >= (select cast(to_char(cast(:desde as date), 'YYYYMMDD') as bigint))
            and f.co_dim_tempo < (select cast(to_char(cast(:ate as date), 'YYYYMMDD') as bigint))
            and f.co_dim_tempo <> 30001231
        ) k
    ) k
    group by k.co_dim_equipe, k.co_dim_profissional,
    grouping sets ((k.turno), (k.imovel), (k.faixa), (k.sexo), (k.compartilhada), (k.cnes), (k.cbo), (k.motivos))
) v
join equipes e on e.co_dim_equipe = v.co_dim_equipe
join profissionais p on p.co_dim_profissional = v.co_dim_profissional
cross join lateral (
    values ('turno', v.turno), ('imovel', v.imovel), ('faixa-etaria', v.faixa), ('sexo', v.sexo),
    ('compartilhada', v.compartilhada), ('unidade', v.cnes), ('categoria', v.cbo)
    union all
    select 'motivo', m.codigo from unnest(case when v.motivos = '{}' then array[''] else v.motivos end) m(codigo)
) x(agrupamento, codigo)
left join (
    select distinct on (d.nu_cnes) d.nu_cnes, d.no_unidade_saude
    from tb_dim_unidade_saude d
    order by d.nu_cnes, d.co_seq_dim_unidade_saude desc
) u on x.agrupamento = 'unidade' and u.nu_cnes = x.codigo
where x.codigo is not null
group by x.agrupamento, e.unidade, p.profissional, x.codigo, u.no_unidade_saude
order by x.agrupamento, e.unidade, p.profissional, x.codigo
