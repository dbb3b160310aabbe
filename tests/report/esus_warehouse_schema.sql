-- The PEC's warehouse tables the warehouse statements read: the home-visit fact and
-- the dimensions they read, typed as in the PEC 5.6.1 catalog, without data. Loaded
-- after esus_current_schema.sql, whose drops remove them first.
create table tb_dim_tempo (
    co_seq_dim_tempo bigint primary key,
    dt_registro date,
    nu_dia integer,
    nu_mes integer,
    nu_ano integer
);

create table tb_dim_equipe (
    co_seq_dim_equipe bigint primary key,
    nu_ine varchar(20),
    no_equipe varchar(255),
    st_registro_valido integer
);

create table tb_dim_profissional (
    co_seq_dim_profissional bigint primary key,
    nu_cns varchar(15),
    no_profissional varchar(255),
    st_registro_valido integer
);

-- The outcome dimension: a surrogate key, and the sheet's code in nu_identificador
-- ("-" for the row of no outcome).
create table tb_dim_desfecho_visita (
    co_seq_dim_desfecho_visita bigint primary key,
    nu_identificador varchar(100),
    ds_desfecho_visita varchar(500),
    co_ordem integer
);

-- The dimensions of the PEC's groupings: a surrogate key, the code in nu_identificador
-- (sg_sexo for the sex, nu_cbo, nu_cnes), and a "-" row for "not recorded".
create table tb_dim_turno (
    co_seq_dim_turno bigint primary key,
    nu_identificador varchar(100),
    ds_turno varchar(500),
    co_ordem integer
);

create table tb_dim_tipo_imovel (
    co_seq_dim_tipo_imovel bigint primary key,
    nu_identificador varchar(100),
    ds_tipo_imovel varchar(500),
    co_ordem integer,
    ds_filtro varchar(500)
);

create table tb_dim_sexo (
    co_seq_dim_sexo bigint primary key,
    nu_identificador varchar(100),
    ds_sexo varchar(500),
    sg_sexo varchar(1),
    co_ordem integer
);

create table tb_dim_cbo (
    co_seq_dim_cbo bigint primary key,
    nu_cbo varchar(10),
    no_cbo varchar(500),
    st_registro_valido integer
);

create table tb_dim_unidade_saude (
    co_seq_dim_unidade_saude bigint primary key,
    nu_cnes varchar(7),
    no_unidade_saude varchar(500)
);

-- The fact, with its motives as flags (1 marked).
create table tb_fat_visita_domiciliar (
    co_seq_fat_visita_domiciliar bigint primary key,
    nu_uuid_ficha varchar(92),
    co_dim_profissional bigint,
    co_dim_equipe bigint,
    co_dim_tempo bigint,
    co_dim_cbo bigint,
    co_dim_cds_tipo_origem bigint,
    co_dim_desfecho_visita bigint,
    nu_cns character(15),
    nu_cpf_cidadao varchar(11),
    co_fat_cidadao_pec bigint,
    co_dim_turno bigint,
    co_dim_tipo_imovel bigint,
    co_dim_sexo bigint,
    co_dim_unidade_saude bigint,
    dt_nascimento date,
    st_visita_compartilhada integer,
    -- The visited household's identity across its registrations (the registration's
    -- nu_uuid_ficha_origem), from the e-SUS Território app, and its micro-area.
    co_uuid_origem_fcd varchar(96),
    nu_micro_area varchar(3),
    st_mot_vis_cad_att integer,
    st_mot_vis_visita_periodica integer,
    st_mot_vis_busca_ativa integer,
    st_busca_ativa_consulta integer,
    st_busca_ativa_exame integer,
    st_busca_ativa_vacina integer,
    st_busca_ativa_bolsa_familia integer,
    st_mot_vis_acompanhamento integer,
    st_acomp_gestante integer,
    st_acomp_puerpera integer,
    st_acomp_recem_nascido integer,
    st_acomp_crianca integer,
    st_acomp_pessoa_idosa integer,
    st_acomp_pessoa_desnutricao integer,
    st_acomp_pessoa_reabil_deficie integer,
    st_acomp_pessoa_hipertensao integer,
    st_acomp_pessoa_diabetes integer,
    st_acomp_pessoa_asma integer,
    st_acomp_pessoa_dpoc_enfisema integer,
    st_acomp_pessoa_cancer integer,
    st_acomp_pessoa_doenca_cronica integer,
    st_acomp_pessoa_hanseniase integer,
    st_acomp_pessoa_tuberculose integer,
    st_acomp_sintomaticos_respirat integer,
    st_acomp_tabagista integer,
    st_acomp_domiciliados_acamados integer,
    st_acomp_condi_vulnerab_social integer,
    st_acomp_condi_bolsa_familia integer,
    st_acomp_saude_mental integer,
    st_acomp_usuario_alcool integer,
    st_acomp_usuario_outras_drogra integer,
    st_mot_vis_egresso_internacao integer,
    st_mot_vis_ctrl_ambnte_vetor integer,
    st_ctrl_amb_vet_acao_educativa integer,
    st_ctrl_amb_vet_imovel_foco integer,
    st_ctrl_amb_vet_acao_mecanica integer,
    st_ctrl_amb_vet_tratamnt_focal integer,
    st_mot_vis_convte_atvidd_cltva integer,
    st_mot_vis_orintacao_prevncao integer,
    st_mot_vis_outros integer
);
create index in_fat_visita_domiciliar_tempo on tb_fat_visita_domiciliar (co_dim_tempo);

-- The registrations: of households (each version of a household's registration a row,
-- all its versions sharing nu_uuid_ficha_origem), of their families (rows of one
-- version of the household's registration) and of individuals, with the exit motives'
-- dimension (135 death, 136 moved out of the territory).
create table tb_dim_tipo_saida_cadastro (
    co_seq_dim_tipo_saida_cadastro bigint primary key,
    nu_identificador varchar(100),
    ds_dim_tipo_saida_cadastro varchar(500),
    co_ordem integer
);

create table tb_fat_cad_domiciliar (
    co_seq_fat_cad_domiciliar bigint primary key,
    nu_uuid_ficha varchar(92),
    nu_uuid_ficha_origem varchar(92),
    st_recusa_cadastro integer,
    co_dim_tipo_imovel bigint,
    co_dim_profissional bigint,
    co_dim_unidade_saude bigint,
    co_dim_equipe bigint,
    co_dim_tempo bigint,
    co_dim_cbo bigint,
    qt_morador integer,
    nu_micro_area varchar(3),
    st_ativo integer
);

create table tb_fat_cad_dom_familia (
    co_seq_fat_cad_dom_familia bigint primary key,
    nu_uuid_ficha varchar(92),
    co_dim_tempo bigint,
    nu_cns_responsavel character(15),
    st_mudou integer,
    co_fat_cad_domiciliar bigint,
    nu_micro_area varchar(3),
    qt_membro_familiar integer,
    co_fat_cidadao_pec bigint,
    nu_cpf_responsavel varchar(11)
);

create table tb_fat_cad_individual (
    co_seq_fat_cad_individual bigint primary key,
    nu_uuid_ficha varchar(92),
    nu_uuid_ficha_origem varchar(96),
    st_recusa_cadastro integer,
    nu_cns character(15),
    co_dim_profissional bigint,
    co_dim_equipe bigint,
    co_dim_tempo bigint,
    nu_cns_responsavel character(15),
    st_responsavel_familiar integer,
    co_dim_tipo_saida_cadastro bigint,
    nu_micro_area varchar(3),
    st_ficha_inativa integer,
    co_fat_cidadao_pec bigint,
    co_fat_cidadao_pec_responsvl bigint,
    nu_cpf_cidadao varchar(11),
    nu_cpf_responsavel varchar(11)
);
