-- The PEC's warehouse tables the warehouse statements read: the home-visit fact and
-- four of its dimensions, typed as in the PEC 5.6.1 catalog, without data. Loaded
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
    co_fat_cidadao_pec bigint
);
create index in_fat_visita_domiciliar_tempo on tb_fat_visita_domiciliar (co_dim_tempo);
