-- The seven e-SUS tables the visit query reads, typed as in e-SUS installations of
-- the generation the query was written for. Dropped first, with the tables of the
-- current schema (esus_current_schema.sql) and the warehouse (esus_warehouse_schema.sql),
-- so loading again starts afresh.
set client_min_messages = warning;
drop table if exists tb_lotacao;
drop table if exists tb_prof_historico_cns;
drop table if exists rl_cds_visita_dom_motivo;
drop table if exists tb_dim_turno;
drop table if exists tb_dim_tipo_imovel;
drop table if exists tb_dim_sexo;
drop table if exists tb_dim_cbo;
drop table if exists tb_dim_unidade_saude;
drop table if exists tb_cds_visita_domiciliar;
drop table if exists tb_cds_visita_dom_motivo;
drop table if exists tb_cds_turno;
drop table if exists tb_cds_tipo_imovel;
drop table if exists tb_sexo;
drop table if exists tb_unidade_saude;
drop table if exists tb_cds_visita_dom_desfecho;
drop table if exists tb_cds_ficha_visita_domiciliar;
drop table if exists tb_cds_prof;
drop table if exists tb_equipe;
drop table if exists tb_pessoa_fisica;
drop table if exists tb_ator_papel;
drop table if exists tb_papel;
drop table if exists tb_prof;
drop table if exists tb_ator;
drop table if exists tb_fat_visita_domiciliar;
drop table if exists tb_fat_cad_individual;
drop table if exists tb_fat_cad_dom_familia;
drop table if exists tb_fat_cad_domiciliar;
drop table if exists tb_dim_tipo_saida_cadastro;
drop table if exists tb_dim_desfecho_visita;
drop table if exists tb_dim_tempo;
drop table if exists tb_dim_equipe;
drop table if exists tb_dim_profissional;

create table tb_cds_ficha_visita_domiciliar (
    co_seq_cds_ficha_visita_dom bigint primary key,
    co_unico_ficha varchar(96) not null,
    co_cds_prof bigint not null,
    dt_ficha timestamp without time zone
);

-- Without the outcome and the citizen's numbers, as databases of this generation may
-- be: the report's summary then has neither fact.
create table tb_cds_visita_domiciliar (
    co_seq_cds_visita_domiciliar bigint primary key,
    co_cds_ficha_visita_domiciliar bigint not null
);

-- One row per CNS, occupation, unit and team combination of a professional.
create table tb_cds_prof (
    co_seq_cds_prof bigint primary key,
    nu_cns varchar(16),
    nu_ine varchar(255),
    nu_cbo_2002 varchar(10),
    co_unico_cds_prof varchar(40) not null unique
);

create table tb_equipe (
    co_seq_equipe bigint primary key,
    nu_ine varchar(255),
    no_equipe varchar(255),
    st_ativo integer not null
);

create table tb_pessoa_fisica (
    co_ator bigint primary key,
    nu_cns varchar(16),
    no_pessoa_fisica varchar(500)
);

create table tb_ator_papel (
    co_seq_ator_papel bigint primary key,
    co_ator bigint
);

create table tb_papel (
    co_ator_papel bigint primary key,
    st_ativo integer
);
