-- The synthetic municipality of esus_synthetic.sql in the tables of the current e-SUS
-- schema (tests/report/esus_current_schema.sql): the same 400 teams, 2,000
-- professionals (one active role each), sheets and visits, so the report holds the
-- same lines. As on real databases, every fourth team also keeps an old deactivated
-- row under its INE, and the CNS history holds each professional's current CNS.
SET client_min_messages = warning;

INSERT INTO tb_equipe (co_seq_equipe, nu_ine, no_equipe, st_ativo)
SELECT i, lpad(i::text, 10, '0'), 'EQUIPE DE SAÚDE DA FAMÍLIA ' || i, 1
FROM generate_series(1, 400) AS i;

INSERT INTO tb_equipe (co_seq_equipe, nu_ine, no_equipe, st_ativo)
SELECT 1000 + i, lpad(i::text, 10, '0'), 'EQUIPE ANTIGA ' || i, 0
FROM generate_series(4, 400, 4) AS i;

INSERT INTO tb_ator (co_seq_ator)
SELECT i FROM generate_series(1, 2000) AS i;

INSERT INTO tb_prof (co_seq_prof, nu_cns, no_civil_profissional, no_social_profissional)
SELECT i, '7' || lpad(i::text, 14, '0'), 'AGENTE COMUNITÁRIO ' || upper(substr(md5(i::text), 1, 12)), ''
FROM generate_series(1, 2000) AS i;

INSERT INTO tb_prof_historico_cns (co_seq_prof_historico_cns, co_prof, nu_cns)
SELECT i, i, '7' || lpad(i::text, 14, '0') FROM generate_series(1, 2000) AS i;

INSERT INTO tb_ator_papel (co_seq_ator_papel, co_prof, st_ativo, no_tipo_ator_papel)
SELECT i, i, 1, 'LOTACAO' FROM generate_series(1, 2000) AS i;

INSERT INTO tb_lotacao (co_ator_papel, co_prof, co_equipe, co_unidade_saude, co_cbo, dt_desativacao_lotacao)
SELECT i, i, (i - 1) % 400 + 1, 1, 1, NULL FROM generate_series(1, 2000) AS i;

-- Four occupations in turn, and a unit for every four teams.
INSERT INTO tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, nu_cnes, co_unico_cds_prof)
SELECT i, '7' || lpad(i::text, 14, '0'), lpad(((i - 1) % 400 + 1)::text, 10, '0'),
       (ARRAY['515105', '322255', '515140', '225142'])[i % 4 + 1], lpad((((i - 1) % 400) / 4 + 1)::text, 7, '0'),
       'PROF-' || i
FROM generate_series(1, 2000) AS i;

INSERT INTO tb_unidade_saude (co_seq_unidade_saude, nu_cnes, no_unidade_saude, st_ativo)
SELECT i, lpad(i::text, 7, '0'), 'UNIDADE BÁSICA DE SAÚDE ' || i, 1 FROM generate_series(1, 100) AS i;

INSERT INTO tb_cds_ficha_visita_domiciliar (co_seq_cds_ficha_visita_dom, co_unico_ficha, co_cds_prof, dt_ficha)
SELECT row_number() OVER (), 'FICHA-' || p || '-' || to_char(d, 'YYYYMMDD'), p, d
FROM generate_series(1, 2000) AS p,
     generate_series('2016-01-01'::timestamp, '2018-12-31'::timestamp, interval '1 day') AS d
WHERE extract(isodow FROM d) < 6;

INSERT INTO tb_cds_visita_dom_desfecho (co_cds_visita_dom_desfecho, no_cds_visita_dom_desfecho, no_identificador)
VALUES (11, 'VISITA REALIZADA', '1'), (12, 'VISITA RECUSADA', '2'), (13, 'AUSENTE', '3');

INSERT INTO tb_cds_turno (co_cds_turno, no_cds_turno, no_identificador)
VALUES (1, 'MANHÃ', '1'), (2, 'TARDE', '2'), (3, 'NOITE', '3');
INSERT INTO tb_sexo (co_sexo, no_sexo, sg_sexo, no_identificador)
VALUES (0, 'MASCULINO', 'M', '0'), (1, 'FEMININO', 'F', '1'), (4, 'INDETERMINADO', 'I', '4');
INSERT INTO tb_cds_tipo_imovel (co_cds_tipo_imovel, no_cds_tipo_imovel, no_identificador)
SELECT i, 'IMÓVEL ' || i, lpad(i::text, 2, '0') FROM generate_series(1, 13) AS i;
INSERT INTO tb_cds_visita_dom_motivo (co_cds_visita_dom_motivo, no_cds_visita_dom_motivo, no_identificador)
SELECT i, 'MOTIVO ' || i, i::text FROM generate_series(1, 38) AS i;

-- Outcomes in turn; two visits in three name the citizen by CNS; the groupings in
-- turn, and ages over 90 years.
INSERT INTO tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar,
                                      co_cds_visita_dom_desfecho, nu_cartao_sus, co_cds_turno, co_sexo,
                                      tp_cds_imovel, dt_nascimento, st_acompanhada_outro_prof)
SELECT id, ficha, 11 + id % 3, CASE WHEN id % 3 <> 0 THEN '898' || lpad(id::text, 12, '0') END,
       1 + id % 2, (ARRAY[0, 1, 4])[id % 3 + 1], 1 + id % 13, dia - (id % 33000) * interval '1 day',
       (id % 5 = 0)::int
FROM (SELECT row_number() OVER () AS id, f.co_seq_cds_ficha_visita_dom AS ficha, f.dt_ficha AS dia
      FROM tb_cds_ficha_visita_domiciliar AS f,
           generate_series(1, 4 + (f.co_seq_cds_ficha_visita_dom % 2)::int) AS v) AS visits;

-- One motive per visit, two on every third.
INSERT INTO rl_cds_visita_dom_motivo (co_cds_visita_domiciliar, co_cds_visita_dom_motivo)
SELECT k.co_seq_cds_visita_domiciliar, 1 + (k.co_seq_cds_visita_domiciliar + m * 7) % 38
FROM tb_cds_visita_domiciliar AS k, generate_series(0, (k.co_seq_cds_visita_domiciliar % 3 = 0)::int) AS m;

ANALYZE;
