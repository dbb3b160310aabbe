-- The seven e-SUS tables the visit query reads, typed as in e-SUS installations of
-- the generation the query was written for. Every test table is dropped first
-- (esus_drop_all.sql: those of the current schema and the warehouse too), so loading
-- again starts afresh.
set client_min_messages = warning;
\ir esus_drop_all.sql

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
