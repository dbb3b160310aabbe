-- The PEC's warehouse of the synthetic municipality, loaded after
-- esus_current_synthetic.sql and tests/report/esus_warehouse_schema.sql (which has
-- the index on the fact's co_dim_tempo): the same days, teams and professionals as
-- dimensions, with their placeholder rows, and one fact row per visit of the sheets,
-- so the warehouse statement gives the sheets' lines.
SET client_min_messages = warning;

INSERT INTO tb_dim_tempo (co_seq_dim_tempo, dt_registro, nu_dia, nu_mes, nu_ano)
SELECT to_char(d, 'YYYYMMDD')::bigint, d, extract(day FROM d), extract(month FROM d), extract(year FROM d)
FROM generate_series('2016-01-01'::date, '2018-12-31'::date, interval '1 day') AS d;
INSERT INTO tb_dim_tempo (co_seq_dim_tempo, dt_registro, nu_dia, nu_mes, nu_ano)
VALUES (30001231, '3000-12-31', 31, 12, 3000);

INSERT INTO tb_dim_equipe (co_seq_dim_equipe, nu_ine, no_equipe, st_registro_valido)
SELECT i, lpad(i::text, 10, '0'), 'EQUIPE DE SAÚDE DA FAMÍLIA ' || i, 1
FROM generate_series(1, 400) AS i;
INSERT INTO tb_dim_equipe (co_seq_dim_equipe, nu_ine, no_equipe, st_registro_valido) VALUES (0, '-', '-', 1);

INSERT INTO tb_dim_profissional (co_seq_dim_profissional, nu_cns, no_profissional, st_registro_valido)
SELECT co_seq_prof, nu_cns, no_civil_profissional, 1 FROM tb_prof;
INSERT INTO tb_dim_profissional (co_seq_dim_profissional, nu_cns, no_profissional, st_registro_valido)
VALUES (0, '-', '-', 1);

INSERT INTO tb_dim_desfecho_visita (co_seq_dim_desfecho_visita, nu_identificador, ds_desfecho_visita, co_ordem)
VALUES (1, '1', 'Visita realizada', 1), (2, '2', 'Visita recusada', 2), (3, '3', 'Ausente', 3),
       (4, '-', 'Não informado', 4);

-- The groupings' dimensions: the sheets' codes under keys of their own.
INSERT INTO tb_dim_turno (co_seq_dim_turno, nu_identificador, ds_turno, co_ordem)
VALUES (0, '-', 'Não informado', 4), (1, '1', 'Manhã', 1), (2, '2', 'Tarde', 2), (3, '3', 'Noite', 3);
INSERT INTO tb_dim_sexo (co_seq_dim_sexo, nu_identificador, ds_sexo, sg_sexo, co_ordem)
VALUES (0, '-', 'Não informado', '-', 4), (1, '0', 'Masculino', 'M', 1), (2, '1', 'Feminino', 'F', 2),
       (5, '4', 'Indeterminado', 'I', 3);
INSERT INTO tb_dim_tipo_imovel (co_seq_dim_tipo_imovel, nu_identificador, ds_tipo_imovel, co_ordem, ds_filtro)
SELECT i, CASE WHEN i = 0 THEN '-' ELSE lpad(i::text, 2, '0') END, 'Imóvel ' || i, i, NULL
FROM generate_series(0, 13) AS i;
INSERT INTO tb_dim_cbo (co_seq_dim_cbo, nu_cbo, no_cbo, st_registro_valido)
SELECT row_number() OVER (), c, 'CBO ' || c, 1 FROM unnest(ARRAY['-', '515105', '322255', '515140', '225142']) AS c;
INSERT INTO tb_dim_unidade_saude (co_seq_dim_unidade_saude, nu_cnes, no_unidade_saude)
SELECT co_seq_unidade_saude, nu_cnes, no_unidade_saude FROM tb_unidade_saude;
INSERT INTO tb_dim_unidade_saude (co_seq_dim_unidade_saude, nu_cnes, no_unidade_saude) VALUES (0, '-', '-');

-- The sheets' motives as the fact's flags: the two each visit may name.
INSERT INTO tb_fat_visita_domiciliar (co_seq_fat_visita_domiciliar, nu_uuid_ficha, co_dim_profissional,
                                      co_dim_equipe, co_dim_tempo, co_dim_cbo, co_dim_cds_tipo_origem,
                                      co_dim_desfecho_visita, nu_cns, co_dim_turno, co_dim_sexo, co_dim_tipo_imovel,
                                      co_dim_unidade_saude, dt_nascimento, st_visita_compartilhada,
                                      st_mot_vis_cad_att, st_acomp_gestante, st_acomp_crianca,
                                      st_acomp_pessoa_hipertensao, st_acomp_pessoa_diabetes, st_mot_vis_outros)
SELECT k.co_seq_cds_visita_domiciliar, j.co_unico_ficha, g.co_seq_cds_prof, g.nu_ine::bigint,
       to_char(j.dt_ficha, 'YYYYMMDD')::bigint,
       (SELECT c.co_seq_dim_cbo FROM tb_dim_cbo AS c WHERE c.nu_cbo = g.nu_cbo_2002), 1 + k.co_seq_cds_visita_domiciliar % 3,
       1 + k.co_seq_cds_visita_domiciliar % 3, k.nu_cartao_sus, k.co_cds_turno,
       CASE k.co_sexo WHEN 0 THEN 1 WHEN 1 THEN 2 ELSE 5 END, k.tp_cds_imovel, g.nu_cnes::bigint,
       k.dt_nascimento, k.st_acompanhada_outro_prof,
       (k.co_seq_cds_visita_domiciliar % 6 = 0)::int, (k.co_seq_cds_visita_domiciliar % 6 = 1)::int,
       (k.co_seq_cds_visita_domiciliar % 6 = 2)::int, (k.co_seq_cds_visita_domiciliar % 3 = 0)::int,
       (k.co_seq_cds_visita_domiciliar % 6 = 4)::int, (k.co_seq_cds_visita_domiciliar % 6 = 5)::int
FROM tb_cds_visita_domiciliar AS k
JOIN tb_cds_ficha_visita_domiciliar AS j ON j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
JOIN tb_cds_prof AS g ON g.co_seq_cds_prof = j.co_cds_prof;

ANALYZE;
