-- The e-SUS database of a small, made-up municipality, for the demonstration that
-- scripts/run.sh starts: 8 family-health teams, 50 community health agents, home
-- visits from 2016 to 2018. Load it into an empty database after the current e-SUS
-- schema (tests/report/esus_current_schema.sql). Every name is invented.
--
-- Deterministic: the same rows on every load (setseed, and every random() draw made
-- in the order of an ORDER BY on unique keys).
--
-- How the visits fall:
-- - on working days: Monday to Friday except the national holidays (Carnival and
--   Corpus Christi included), one record sheet a day, two on about one day in six;
-- - 3 to 14 visits a day, around each agent's own pace (from 0.75 to 1.25 times the
--   usual 8);
-- - each agent takes a month of holidays a year (no visits that month), and misses
--   about one working day in twenty-five (sick days, training);
-- - each team works two campaign Saturdays a year, with most of its agents;
-- - an agent changed team in March 2017, another changed CNS in July 2017 (older
--   sheets keep the old one), and one team kept an old, inactive row of its INE;
-- - each visit has an outcome (mostly done) and mostly names its citizen.
SET client_encoding = 'UTF8';
SET client_min_messages = warning;

DO $$ BEGIN PERFORM setseed(0.2018); END $$;

CREATE TEMPORARY TABLE demo_team (id int PRIMARY KEY, ine text, name text, unit bigint);
INSERT INTO demo_team VALUES
    (1, '0001503401', 'ESF CENTRO', 101),
    (2, '0001503428', 'ESF VILA SÃO JOSÉ', 101),
    (3, '0001503436', 'ESF JARDIM AMÉRICA', 102),
    (4, '0001503444', 'ESF SÃO CRISTÓVÃO', 102),
    (5, '0001503452', 'ESF ÁGUA BRANCA', 103),
    (6, '0001503460', 'ESF BOA ESPERANÇA', 103),
    (7, '0001503479', 'ESF SANTA LÚCIA', 104),
    (8, '0001503487', 'ESF SERTÃOZINHO (ZONA RURAL)', 105);

-- Agent i works in team (i - 1) % 8 + 1: seven agents in teams 1 and 2, six elsewhere.
CREATE TEMPORARY TABLE demo_agent (id int PRIMARY KEY, name text, social_name text);
INSERT INTO demo_agent VALUES
    (1, 'MARIA DA CONCEIÇÃO SILVA', ''),
    (2, 'JOSÉ ANTÔNIO DOS SANTOS', ''),
    (3, 'ANA LÚCIA PEREIRA', NULL),
    (4, 'FRANCISCO DAS CHAGAS LIMA', ''),
    (5, 'RAIMUNDA NONATA DE SOUSA', ''),
    (6, 'ANTÔNIO CARLOS GONÇALVES', NULL),
    (7, 'JOSEFA MARIA DE ARAÚJO', ''),
    (8, 'SEBASTIÃO RIBEIRO FILHO', ''),
    (9, 'LÚCIA HELENA CARVALHO', ''),
    (10, 'JOÃO BATISTA FERNANDES', NULL),
    (11, 'MÁRCIA REGINA OLIVEIRA', ''),
    (12, 'CÍCERO ROMÃO BATISTA', ''),
    (13, 'ROSÂNGELA DE FÁTIMA BRANDÃO', ''),
    (14, 'LUÍS FERNANDO MAGALHÃES', ''),
    (15, 'INÊS APARECIDA NÓBREGA', NULL),
    (16, 'FÁBIO JÚNIOR ASSUNÇÃO', ''),
    (17, 'VÂNIA CRISTINA FALCÃO', ''),
    (18, 'SÉRGIO LUIZ CORRÊA', ''),
    (19, 'ÂNGELA MARIA GUSMÃO', ''),
    (20, 'DÉBORA SAMPAIO MACÊDO', ''),
    (21, 'EDIVALDO JOSÉ BARBOSA', ''),
    (22, 'TÂNIA MÁRCIA VASCONCELOS', NULL),
    (23, 'JÚLIO CÉSAR PIRES', ''),
    (24, 'MÔNICA ALVES DE LIMA', ''),
    (25, 'ROGÉRIO SALES ESTÊVÃO', ''),
    (26, 'PATRÍCIA HELENA MONTEIRO', ''),
    (27, 'GERALDO MAGELA SOARES', ''),
    (28, 'CLÁUDIA ROBERTA TENÓRIO', ''),
    (29, 'MARIA DAS DORES CAVALCANTI', ''),
    (30, 'JOSÉ WILSON DE LIMA', NULL),
    (31, 'ELIANE CONCEIÇÃO MENDES', ''),
    (32, 'PEDRO HENRIQUE SIMÕES', ''),
    (33, 'FRANCISCA ALVES CORDEIRO', ''),
    (34, 'LUCIANO ARAÚJO DE MELO', ''),
    (35, 'VITÓRIA RÉGIA DOS ANJOS', ''),
    (36, 'MANOEL MESSIAS DA COSTA', ''),
    (37, 'MARCOS VINÍCIUS ROCHA', 'VALENTINA ROCHA'),
    (38, 'CONCEIÇÃO DE MARIA LEÃO', ''),
    (39, 'EDNALDO FÉLIX DE OLIVEIRA', ''),
    (40, 'SIMONE APARECIDA FRANÇA', NULL),
    (41, 'JOÃO PAULO GUIMARÃES', ''),
    (42, 'NAIARA CRISTINA DE JESUS', ''),
    (43, 'RAIMUNDO NONATO BEZERRA', ''),
    (44, 'GORETE SALETE PAIXÃO', ''),
    (45, 'ADRIANO MÁRIO QUEIRÓS', ''),
    (46, 'IRACEMA SOLANGE BRAGA', ''),
    (47, 'DAMIÃO COSME DE ASSIS', ''),
    (48, 'LEIDIANE ÉRICA MOURA', ''),
    (49, 'ANTÔNIA LÚCIA DO NASCIMENTO', ''),
    (50, 'SEVERINO JOSÉ DA PAZ', '');

-- The national holidays of 2016 to 2018 that fall on weekdays, Carnival's Monday
-- and Tuesday among them.
CREATE TEMPORARY TABLE demo_holiday (day date PRIMARY KEY);
INSERT INTO demo_holiday VALUES
    ('2016-01-01'), ('2016-02-08'), ('2016-02-09'), ('2016-03-25'), ('2016-04-21'),
    ('2016-05-26'), ('2016-09-07'), ('2016-10-12'), ('2016-11-02'), ('2016-11-15'),
    ('2017-02-27'), ('2017-02-28'), ('2017-04-14'), ('2017-04-21'), ('2017-05-01'),
    ('2017-06-15'), ('2017-09-07'), ('2017-10-12'), ('2017-11-02'), ('2017-11-15'),
    ('2017-12-25'), ('2018-01-01'), ('2018-02-12'), ('2018-02-13'), ('2018-03-30'),
    ('2018-05-01'), ('2018-05-31'), ('2018-09-07'), ('2018-10-12'), ('2018-11-02'),
    ('2018-11-15'), ('2018-12-25');

-- Each agent's pace, holiday month per year and the cds_prof row of each period.
CREATE TEMPORARY TABLE demo_pace AS
SELECT id AS agent, 0.75 + random() * 0.5 AS pace FROM demo_agent ORDER BY id;

CREATE TEMPORARY TABLE demo_leave AS
SELECT agent, year, 1 + floor(random() * 12)::int AS month
FROM (SELECT a.id AS agent, y AS year FROM demo_agent AS a, generate_series(2016, 2018) AS y
      ORDER BY a.id, y) AS agent_year
ORDER BY agent, year;

-- Agent 21 moved from team 5 to team 6 on 2017-03-01; agent 13 got a new CNS on
-- 2017-07-01. Every other agent has one CNS and one team throughout.
CREATE TEMPORARY TABLE demo_period (
    agent int, team int, cns text, from_day date, to_day date, cds_prof bigint);
INSERT INTO demo_period
SELECT a.id, (a.id - 1) % 8 + 1, '70' || lpad((5300000 + a.id * 7919)::text, 13, '0'),
       '2016-01-01', '2018-12-31', a.id
FROM demo_agent AS a WHERE a.id NOT IN (13, 21);
INSERT INTO demo_period VALUES
    (21, 5, '700000005466299', '2016-01-01', '2017-02-28', 21),
    (21, 6, '700000005466299', '2017-03-01', '2018-12-31', 51),
    (13, 5, '209876543210004', '2016-01-01', '2017-06-30', 13),
    (13, 5, '898001234567895', '2017-07-01', '2018-12-31', 52);

-- The days each agent could work, with three draws each: at work that day, how busy,
-- and whether the visits go on two sheets.
CREATE TEMPORARY TABLE demo_day AS
SELECT agent, day, random() >= 0.04 AS at_work, random() AS busy, random() < 1.0 / 6 AS two_sheets
FROM (SELECT a.id AS agent, d::date AS day
      FROM demo_agent AS a, generate_series('2016-01-01'::date, '2018-12-31'::date, interval '1 day') AS d
      WHERE extract(isodow FROM d) < 6
        AND d::date NOT IN (SELECT day FROM demo_holiday)
      ORDER BY a.id, d) AS working
ORDER BY agent, day;

-- Two campaign Saturdays per team and year; seven agents in ten take part, with a
-- shorter day.
CREATE TEMPORARY TABLE demo_saturday AS
SELECT team, day
FROM (SELECT team, day, row_number() OVER (PARTITION BY team, extract(year FROM day) ORDER BY draw) AS rank
      FROM (SELECT t.id AS team, s::date AS day, random() AS draw
            FROM demo_team AS t,
                 generate_series('2016-01-02'::date, '2018-12-29'::date, interval '7 days') AS s
            ORDER BY t.id, s) AS drawn) AS ranked
WHERE rank <= 2;

INSERT INTO demo_day
SELECT agent, day, random() < 0.7, random() * 0.3, false
FROM (SELECT p.agent, s.day
      FROM demo_saturday AS s
      JOIN demo_period AS p ON p.team = s.team AND s.day BETWEEN p.from_day AND p.to_day
      ORDER BY p.agent, s.day) AS campaign
ORDER BY agent, day;

-- One sheet a day, or two sharing the day's visits; none in an agent's holiday month.
CREATE TEMPORARY TABLE demo_sheet AS
SELECT row_number() OVER (ORDER BY w.agent, w.day, parts.part) AS id, p.cds_prof, w.day, parts.visits
FROM (SELECT d.agent, d.day, d.two_sheets,
             greatest(3, least(14, round(pc.pace * (3 + d.busy * 10))))::int AS total
      FROM demo_day AS d
      JOIN demo_pace AS pc ON pc.agent = d.agent
      WHERE d.at_work
        AND NOT EXISTS (SELECT 1 FROM demo_leave AS l
                        WHERE l.agent = d.agent AND l.year = extract(year FROM d.day)
                          AND l.month = extract(month FROM d.day))) AS w
JOIN demo_period AS p ON p.agent = w.agent AND w.day BETWEEN p.from_day AND p.to_day
CROSS JOIN LATERAL (
    SELECT 1 AS part, CASE WHEN w.two_sheets THEN w.total / 2 ELSE w.total END AS visits
    UNION ALL
    SELECT 2, w.total - w.total / 2 WHERE w.two_sheets) AS parts;

INSERT INTO tb_equipe (co_seq_equipe, nu_ine, no_equipe, st_ativo)
SELECT id, ine, name, 1 FROM demo_team
UNION ALL
SELECT 9, '0001503401', 'PSF CENTRO', 0;

INSERT INTO tb_prof (co_seq_prof, nu_cns, no_civil_profissional, no_social_profissional)
SELECT a.id, (SELECT cns FROM demo_period AS p WHERE p.agent = a.id ORDER BY p.from_day DESC LIMIT 1),
       a.name, a.social_name
FROM demo_agent AS a;

INSERT INTO tb_prof_historico_cns (co_seq_prof_historico_cns, co_prof, nu_cns)
SELECT row_number() OVER (ORDER BY agent, cns), agent, cns
FROM (SELECT DISTINCT agent, cns FROM demo_period) AS cns_of_agent;

-- One active role per agent: its assignment to its current team as an agent
-- (CBO 515105), the earlier one of agent 21 closed.
INSERT INTO tb_ator_papel (co_seq_ator_papel, co_prof, st_ativo, no_tipo_ator_papel)
SELECT id, id, 1, 'LOTACAO' FROM demo_agent
UNION ALL
SELECT 51, 21, 0, 'LOTACAO';

INSERT INTO tb_lotacao (co_ator_papel, co_prof, co_equipe, co_unidade_saude, co_cbo, dt_desativacao_lotacao)
SELECT a.id, a.id, p.team, t.unit, 515105, NULL::timestamp
FROM demo_agent AS a
JOIN demo_period AS p ON p.agent = a.id AND p.to_day = '2018-12-31'
JOIN demo_team AS t ON t.id = p.team
UNION ALL
SELECT 51, 21, 5, 103, 515105, '2017-02-28 18:00'::timestamp;

INSERT INTO tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, co_unico_cds_prof)
SELECT p.cds_prof, p.cns, t.ine, '515105', 'demo-prof-' || p.cds_prof
FROM demo_period AS p JOIN demo_team AS t ON t.id = p.team;

INSERT INTO tb_cds_ficha_visita_domiciliar (co_seq_cds_ficha_visita_dom, co_unico_ficha, co_cds_prof, dt_ficha)
SELECT id, 'demo-ficha-' || id, cds_prof, day::timestamp FROM demo_sheet;

INSERT INTO tb_cds_visita_dom_desfecho (co_cds_visita_dom_desfecho, no_cds_visita_dom_desfecho, no_identificador)
VALUES (11, 'VISITA REALIZADA', '1'), (12, 'VISITA RECUSADA', '2'), (13, 'AUSENTE', '3');

-- About one visit in twenty refused and one in ten finding nobody home; nine in ten
-- name the citizen by CNS.
INSERT INTO tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar,
                                      co_cds_visita_dom_desfecho, nu_cartao_sus)
SELECT id, sheet,
       CASE WHEN outcome_draw < 0.05 THEN 12 WHEN outcome_draw < 0.15 THEN 13 ELSE 11 END,
       CASE WHEN citizen_draw < 0.9 THEN '898' || lpad(id::text, 12, '0') END
FROM (SELECT id, sheet, random() AS outcome_draw, random() AS citizen_draw
      FROM (SELECT row_number() OVER (ORDER BY s.id, v) AS id, s.id AS sheet
            FROM demo_sheet AS s, generate_series(1, s.visits) AS v
            ORDER BY 1) AS ordered) AS drawn;

DROP TABLE demo_team, demo_agent, demo_holiday, demo_pace, demo_leave, demo_period, demo_day,
    demo_saturday, demo_sheet;
ANALYZE;
