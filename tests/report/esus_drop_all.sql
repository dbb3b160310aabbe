-- Every table of the test schemas (esus_schema.sql, esus_current_schema.sql and
-- esus_warehouse_schema.sql), dropped in an order their references allow, so that
-- loading either generation starts afresh. Each schema file includes it first.
drop table if exists tb_lotacao;
drop table if exists tb_prof_historico_cns;
drop table if exists rl_cds_visita_dom_motivo;
drop table if exists tb_cds_domicilio_familia;
drop table if exists tb_cds_cad_domiciliar;
drop table if exists tb_cds_cad_individual;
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
