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

INSERT INTO tb_fat_visita_domiciliar (co_seq_fat_visita_domiciliar, nu_uuid_ficha, co_dim_profissional,
                                      co_dim_equipe, co_dim_tempo, co_dim_cbo, co_dim_cds_tipo_origem,
                                      co_dim_desfecho_visita, nu_cns)
SELECT k.co_seq_cds_visita_domiciliar, j.co_unico_ficha, g.co_seq_cds_prof, g.nu_ine::bigint,
       to_char(j.dt_ficha, 'YYYYMMDD')::bigint, 1, 1 + k.co_seq_cds_visita_domiciliar % 3,
       1 + k.co_seq_cds_visita_domiciliar % 3, k.nu_cartao_sus
FROM tb_cds_visita_domiciliar AS k
JOIN tb_cds_ficha_visita_domiciliar AS j ON j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
JOIN tb_cds_prof AS g ON g.co_seq_cds_prof = j.co_cds_prof;

ANALYZE;
