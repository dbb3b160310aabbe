-- The territory of the synthetic municipality, loaded after esus_warehouse_synthetic.sql:
-- each of the 2,000 professionals registered 150 households in one of five
-- micro-areas of its team (300,000 households), a third of them registered again a
-- year later; a family of three people in each (900,000 people); and every visit of
-- the warehouse names a household of its professional, two in three by the
-- household's app identity and the others by the CNS of one of its residents.
SET client_min_messages = warning;

INSERT INTO tb_dim_tipo_saida_cadastro (co_seq_dim_tipo_saida_cadastro, nu_identificador, ds_dim_tipo_saida_cadastro,
                                        co_ordem)
VALUES (0, '-', 'Não informado', 3), (1, '135', 'Óbito', 1), (2, '136', 'Mudança de território', 2);

-- Household h (1 to 150) of professional p is number p * 1000 + h; its identity is
-- made of that number.
CREATE TEMPORARY TABLE territory_household AS
SELECT p * 1000 + h AS household, p AS professional, (p - 1) % 400 + 1 AS team,
       lpad(((p - 1) % 5 + 1)::text, 2, '0') AS micro_area,
       'aaaaaaaa-0000-4000-8000-' || lpad((p * 1000 + h)::text, 12, '0') AS identity
FROM generate_series(1, 2000) AS p, generate_series(1, 150) AS h;

INSERT INTO tb_fat_cad_domiciliar (co_seq_fat_cad_domiciliar, nu_uuid_ficha, nu_uuid_ficha_origem, st_recusa_cadastro,
                                   co_dim_tipo_imovel, co_dim_profissional, co_dim_unidade_saude, co_dim_equipe,
                                   co_dim_tempo, co_dim_cbo, qt_morador, nu_micro_area, st_ativo)
SELECT v.household * 10 + v.version, 'ficha-d-' || v.household || '-' || v.version, v.identity, 0, 1, v.professional,
       0, v.team, CASE v.version WHEN 1 THEN 20160111 ELSE 20170116 END, 0, 3, v.micro_area, 1
FROM (SELECT t.*, version FROM territory_household AS t, generate_series(1, 2) AS version
      WHERE version = 1 OR t.household % 3 = 0) AS v;

-- The family of each household's latest registration.
INSERT INTO tb_fat_cad_dom_familia (co_seq_fat_cad_dom_familia, nu_uuid_ficha, co_dim_tempo, nu_cns_responsavel,
                                    st_mudou, co_fat_cad_domiciliar, nu_micro_area, qt_membro_familiar,
                                    co_fat_cidadao_pec, nu_cpf_responsavel)
SELECT t.household, 'ficha-d-' || t.household, 20160111, '897' || lpad((t.household * 10)::text, 12, '0'), 0,
       t.household * 10 + CASE WHEN t.household % 3 = 0 THEN 2 ELSE 1 END, t.micro_area, 3, null, null
FROM territory_household AS t;

-- Its three people: the responsible (person 0) and two members.
INSERT INTO tb_fat_cad_individual (co_seq_fat_cad_individual, nu_uuid_ficha, nu_uuid_ficha_origem, st_recusa_cadastro,
                                   nu_cns, co_dim_profissional, co_dim_equipe, co_dim_tempo, nu_cns_responsavel,
                                   st_responsavel_familiar, co_dim_tipo_saida_cadastro, nu_micro_area,
                                   st_ficha_inativa, co_fat_cidadao_pec, co_fat_cidadao_pec_responsvl, nu_cpf_cidadao,
                                   nu_cpf_responsavel)
SELECT t.household * 10 + k, 'ficha-i-' || t.household || '-' || k,
       'bbbbbbbb-0000-4000-8000-' || lpad((t.household * 10 + k)::text, 12, '0'), 0,
       '897' || lpad((t.household * 10 + k)::text, 12, '0'), t.professional, t.team, 20160111,
       CASE WHEN k > 0 THEN '897' || lpad((t.household * 10)::text, 12, '0') END, (k = 0)::int, 0, t.micro_area, 0,
       null, null, null, null
FROM territory_household AS t, generate_series(0, 2) AS k;

-- Each visit names a household of its professional, in turn.
UPDATE tb_fat_visita_domiciliar AS w
SET co_uuid_origem_fcd = CASE WHEN w.co_seq_fat_visita_domiciliar % 3 <> 0
                              THEN 'aaaaaaaa-0000-4000-8000-'
                                   || lpad((w.co_dim_profissional * 1000 + w.co_seq_fat_visita_domiciliar % 150 + 1)::text, 12, '0') END,
    nu_cns = CASE WHEN w.co_seq_fat_visita_domiciliar % 3 = 0
                  THEN '897' || lpad(((w.co_dim_profissional * 1000 + w.co_seq_fat_visita_domiciliar % 150 + 1) * 10
                                      + w.co_seq_fat_visita_domiciliar % 2)::text, 12, '0') END;

DROP TABLE territory_household;
VACUUM ANALYZE;
