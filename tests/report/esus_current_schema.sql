-- The e-SUS tables the visit query reads on the current PEC schema (versions 5.x),
-- typed as in the public data dictionaries of PEC 5.5 and 5.6, without data.
-- Every test table is dropped first (esus_drop_all.sql: those of the original schema
-- and of the warehouse too), so loading again starts afresh and leaves a database of
-- this schema only.
set client_min_messages = warning;
\ir esus_drop_all.sql

-- Unchanged from the original schema.
create table tb_cds_ficha_visita_domiciliar (
    co_seq_cds_ficha_visita_dom bigint primary key,
    co_unico_ficha varchar(96) not null,
    co_cds_prof bigint not null,
    dt_ficha timestamp without time zone
);

-- The outcomes of a visit, codes in no_identificador: 1 done, 2 refused, 3 absent.
create table tb_cds_visita_dom_desfecho (
    co_cds_visita_dom_desfecho bigint primary key,
    no_cds_visita_dom_desfecho varchar(255),
    no_identificador varchar(255)
);

-- The lookups of a visit's shift, sex and property type, and of its motives: the
-- LEDI code in no_identificador, keyed apart from it.
create table tb_cds_turno (
    co_cds_turno bigint primary key,
    no_cds_turno varchar(255),
    no_identificador varchar(255)
);

create table tb_sexo (
    co_sexo bigint primary key,
    no_sexo varchar(255),
    sg_sexo varchar(1),
    no_identificador varchar(255)
);

create table tb_cds_tipo_imovel (
    co_cds_tipo_imovel bigint primary key,
    no_cds_tipo_imovel varchar(255),
    no_identificador varchar(255)
);

create table tb_cds_visita_dom_motivo (
    co_cds_visita_dom_motivo bigint primary key,
    no_cds_visita_dom_motivo varchar(255),
    no_identificador varchar(255)
);

-- One row per visit, with its outcome and the citizen's CNS or CPF, of which the
-- report's summary counts only how many visits have one, and what the PEC's report
-- groups visits by. The citizen's birth date is read only for the age band.
create table tb_cds_visita_domiciliar (
    co_seq_cds_visita_domiciliar bigint primary key,
    co_cds_ficha_visita_domiciliar bigint not null,
    co_cds_visita_dom_desfecho bigint references tb_cds_visita_dom_desfecho (co_cds_visita_dom_desfecho),
    nu_cartao_sus varchar(255),
    nu_prontuario varchar(30),
    dt_nascimento timestamp without time zone,
    st_acompanhada_outro_prof integer,
    co_cds_turno bigint references tb_cds_turno (co_cds_turno),
    co_sexo bigint references tb_sexo (co_sexo),
    tp_cds_imovel bigint references tb_cds_tipo_imovel (co_cds_tipo_imovel),
    nu_micro_area varchar(4),
    st_fora_area integer,
    nu_cpf_cidadao varchar(11),
    co_uuid_origem_fcd varchar(96)
);

-- A visit's motives, none or several.
create table rl_cds_visita_dom_motivo (
    co_cds_visita_domiciliar bigint not null,
    co_cds_visita_dom_motivo bigint not null references tb_cds_visita_dom_motivo (co_cds_visita_dom_motivo),
    primary key (co_cds_visita_domiciliar, co_cds_visita_dom_motivo)
);

-- One row per CNS, occupation, unit and team combination of a professional, with
-- the CNS as it was when the sheet was typed.
create table tb_cds_prof (
    co_seq_cds_prof bigint primary key,
    nu_cns varchar(16),
    nu_ine varchar(255),
    nu_cbo_2002 varchar(10),
    nu_cnes varchar(7),
    co_unico_cds_prof varchar(40) not null unique
);

-- Several rows may hold one CNES.
create table tb_unidade_saude (
    co_seq_unidade_saude bigint primary key,
    nu_cnes varchar(7),
    no_unidade_saude varchar(500),
    st_ativo integer
);

-- Several rows may hold one INE.
create table tb_equipe (
    co_seq_equipe bigint primary key,
    nu_ine varchar(255),
    no_equipe varchar(255),
    st_ativo integer not null
);

-- Still present in 5.x with its one column.
create table tb_ator (
    co_seq_ator bigint primary key
);

-- The professional; nu_cns is the current CNS only.
create table tb_prof (
    co_seq_prof bigint primary key,
    nu_cns varchar(16),
    no_civil_profissional varchar(255),
    no_social_profissional varchar(255)
);

-- Every CNS a professional has had.
create table tb_prof_historico_cns (
    co_seq_prof_historico_cns bigint primary key,
    co_prof bigint not null references tb_prof (co_seq_prof),
    nu_cns varchar(16) not null
);

create table tb_ator_papel (
    co_seq_ator_papel bigint primary key,
    co_prof bigint references tb_prof (co_seq_prof),
    st_ativo integer,
    no_tipo_ator_papel varchar(100)
);

-- The team assignment subtype of a role.
create table tb_lotacao (
    co_ator_papel bigint primary key references tb_ator_papel (co_seq_ator_papel),
    co_prof bigint references tb_prof (co_seq_prof),
    co_equipe bigint,
    co_unidade_saude bigint,
    co_cbo bigint,
    dt_desativacao_lotacao timestamp without time zone
);

-- The registration sheets, a row per version of a registration, the columns the
-- territory's coverage reads, typed as in the PEC 5.6 schema: households (the
-- versions of one sharing co_unico_domicilio), their families, and people.
create table tb_cds_cad_domiciliar (
    co_seq_cds_cad_domiciliar bigint primary key,
    co_unico_ficha varchar(96) not null,
    co_unico_domicilio varchar(96),
    co_cds_prof_cadastrante bigint not null references tb_cds_prof (co_seq_cds_prof),
    dt_cad_domiciliar timestamp without time zone,
    nu_micro_area varchar(3),
    st_fora_area integer,
    tp_cds_imovel bigint references tb_cds_tipo_imovel (co_cds_tipo_imovel),
    st_recusa_cad integer,
    st_ativo integer
);

create table tb_cds_domicilio_familia (
    co_seq_cds_domicilio_familia bigint primary key,
    co_cds_cad_domiciliar bigint not null references tb_cds_cad_domiciliar (co_seq_cds_cad_domiciliar),
    nu_cartao_sus varchar(255),
    nu_cpf_cidadao varchar(11),
    qt_membros_familia integer,
    st_mudanca integer
);

create table tb_cds_cad_individual (
    co_seq_cds_cad_individual bigint primary key,
    co_unico_ficha varchar(96) not null,
    co_unico_ficha_origem varchar(96),
    co_cds_prof_cadastrante bigint not null references tb_cds_prof (co_seq_cds_prof),
    dt_cad_individual timestamp without time zone,
    nu_cns_cidadao varchar(255),
    nu_cpf_cidadao varchar(11),
    nu_cartao_sus_responsavel varchar(255),
    nu_cpf_responsavel varchar(11),
    st_responsavel_familiar integer,
    nu_micro_area varchar(3),
    st_fora_area integer,
    st_ficha_inativa integer,
    st_recusa_cad integer,
    dt_obito timestamp with time zone
);
