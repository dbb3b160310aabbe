-- The territory of esus_territory_data.sql on the typed sheets (loaded after
-- esus_current_data.sql): the same households, families, people and visits, with the
-- same traps, as registration and visit sheets, so that the coverage counted from the
-- sheets must be the one counted from the warehouse (the expected lines are those of
-- tests/report/query/CoverageStatement_live_test.cpp). Two things the sheets cannot
-- hold differ: there is no citizen row (the visit to person 11 names its CPF as well,
-- which is what reaches it), and no reason a person left, so the person who moved out
-- of the territory (2) has no registration here, and the dead one (12) has the day of
-- their death.
SET client_encoding = 'UTF8';

-- The agents: MARIA APARECIDA is a professional of CENTRO's already (row 3); PEDRO
-- ALVES of CENTRO, with a role of his own that is active, and AGENTE DO APLICATIVO of
-- VILA SÃO JOSÉ (INE 0000000102) are added.
insert into tb_prof (co_seq_prof, nu_cns, no_civil_profissional, no_social_profissional) values
    (61, '700000000000061', 'PEDRO ALVES', null), (62, '700000000000062', 'AGENTE DO APLICATIVO', null);
insert into tb_ator_papel (co_seq_ator_papel, co_prof, st_ativo, no_tipo_ator_papel) values
    (61, 61, 1, 'LOTACAO'), (62, 62, 1, 'LOTACAO');
insert into tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, nu_cnes, co_unico_cds_prof) values
    (61, '700000000000061', '0000000101', '515105', '2000001', 'prof-61'),
    (62, '700000000000062', '0000000102', '515105', '2000002', 'prof-62');
-- A school, beside the data's dwelling (41, written "01").
insert into tb_cds_tipo_imovel (co_cds_tipo_imovel, no_cds_tipo_imovel, no_identificador) values
    (46, 'ESCOLA', '5');

-- Households, as in the warehouse's file: 1 registered, then updated twice, the last
-- time by PEDRO ALVES, who wrote the micro-area without its zero, and a fourth time
-- after March; 2 of a family that moved; 3 refused; 4 a school; 8 no longer active;
-- 9 registered after March; 5 outside any micro-area; 6 of none; 7 with the CNES in
-- front of its identity; 10, 11 and 12 of VILA SÃO JOSÉ. A first registration leaves
-- st_ativo empty.
insert into tb_cds_cad_domiciliar (co_seq_cds_cad_domiciliar, co_unico_ficha, co_unico_domicilio,
                                   co_cds_prof_cadastrante, dt_cad_domiciliar, nu_micro_area, st_fora_area,
                                   tp_cds_imovel, st_recusa_cad, st_ativo) values
    (101, 'ficha-d-101', 'aaaaaaaa-0000-4000-8000-000000000001', 3, '2017-01-10', '01', 0, 41, 0, null),
    (102, 'ficha-d-102', 'aaaaaaaa-0000-4000-8000-000000000001', 3, '2017-06-15', '01', 0, 41, 0, 1),
    (103, 'ficha-d-103', 'aaaaaaaa-0000-4000-8000-000000000001', 61, '2017-11-20 09:30', '1', 0, 41, 0, 1),
    (104, 'ficha-d-104', 'aaaaaaaa-0000-4000-8000-000000000001', 3, '2018-04-10', '02', 0, 41, 0, 1),
    (201, 'ficha-d-201', 'aaaaaaaa-0000-4000-8000-000000000002', 3, '2017-03-01', '2', 0, 41, 0, null),
    (301, 'ficha-d-301', 'aaaaaaaa-0000-4000-8000-000000000003', 3, '2017-03-01', '2', 0, 41, 1, null),
    (401, 'ficha-d-401', 'aaaaaaaa-0000-4000-8000-000000000004', 3, '2017-03-01', '2', 0, 46, 0, null),
    (801, 'ficha-d-801', 'aaaaaaaa-0000-4000-8000-000000000008', 3, '2017-03-01', '2', 0, 41, 0, 0),
    (901, 'ficha-d-901', 'aaaaaaaa-0000-4000-8000-000000000009', 3, '2018-04-05', '2', 0, 41, 0, null),
    (501, 'ficha-d-501', 'aaaaaaaa-0000-4000-8000-000000000005', 3, '2017-05-01', 'FA', 1, 41, 0, null),
    (601, 'ficha-d-601', 'aaaaaaaa-0000-4000-8000-000000000006', 3, '2017-05-01', null, 0, 41, 0, null),
    (701, 'ficha-d-701', '2000001-aaaaaaaa-0000-4000-8000-000000000007', 3, '2017-05-01', '2', 0, 41, 0, null),
    (1001, 'ficha-d-1001', 'aaaaaaaa-0000-4000-8000-000000000010', 62, '2017-06-01', '3', 0, 41, 0, null),
    (1101, 'ficha-d-1101', 'aaaaaaaa-0000-4000-8000-000000000011', 62, '2017-06-01', '3', 0, 41, 0, null),
    (1201, 'ficha-d-1201', 'aaaaaaaa-0000-4000-8000-000000000012', 62, '2017-06-01', '3', 0, 41, 0, null);

-- Families, each of one version's sheet; the family of version 101 names nobody now.
insert into tb_cds_domicilio_familia (co_seq_cds_domicilio_familia, co_cds_cad_domiciliar, nu_cartao_sus,
                                      nu_cpf_cidadao, qt_membros_familia, st_mudanca) values
    (1, 101, '898100000000100', null, 3, 0),
    (2, 103, '898100000000001', null, 4, 0),
    (3, 201, '898100000000002', null, 2, 1),
    (4, 501, null, '11111111105', 2, 0),
    (5, 1001, '898100000000010', null, 2, 0),
    (6, 1201, '898100000000121', null, 1, 0);

-- People: 5 and 5b outside any micro-area, 10r and 10 in "03", 11 registered twice
-- with one CPF (in micro-area 5, then "04"), 14 household 12's responsible; 12 died
-- in December 2017, and 13's registration is inactive.
insert into tb_cds_cad_individual (co_seq_cds_cad_individual, co_unico_ficha, co_unico_ficha_origem,
                                   co_cds_prof_cadastrante, dt_cad_individual, nu_cns_cidadao, nu_cpf_cidadao,
                                   nu_cartao_sus_responsavel, nu_cpf_responsavel, st_responsavel_familiar,
                                   nu_micro_area, st_fora_area, st_ficha_inativa, st_recusa_cad, dt_obito) values
    (1, 'ficha-i-5', 'bbbbbbbb-0000-4000-8000-000000000005', 3, '2017-05-01', null, '11111111105', null, null, 1,
     'FA', 1, 0, 0, null),
    (2, 'ficha-i-5b', 'bbbbbbbb-0000-4000-8000-000000000050', 3, '2017-05-01', '898100000000050', null, null,
     '11111111105', 0, 'FA', 1, 0, 0, null),
    (3, 'ficha-i-10r', 'bbbbbbbb-0000-4000-8000-000000000100', 62, '2017-06-01', '898100000000010', null, null, null,
     1, '03', 0, 0, 0, null),
    (4, 'ficha-i-10', 'bbbbbbbb-0000-4000-8000-000000000101', 62, '2017-06-01', '898100000000011', null,
     '898100000000010', null, 0, '03', 0, 0, 0, null),
    (5, 'ficha-i-11a', 'bbbbbbbb-0000-4000-8000-000000000110', 3, '2017-02-01', null, '11111111111', null, null, 1,
     '5', 0, 0, 0, null),
    (6, 'ficha-i-11b', 'bbbbbbbb-0000-4000-8000-000000000111', 3, '2017-08-01', null, '11111111111', null, null, 1,
     '04', 0, 0, 0, null),
    (8, 'ficha-i-12', 'bbbbbbbb-0000-4000-8000-000000000120', 3, '2017-03-01', '898100000000120', null, null, null, 1,
     '2', 0, 0, 0, '2017-12-01 00:00+00'),
    (9, 'ficha-i-13', 'bbbbbbbb-0000-4000-8000-000000000130', 3, '2017-03-01', '898100000000130', null, null, null, 1,
     '2', 0, 1, 0, null),
    (10, 'ficha-i-14', 'bbbbbbbb-0000-4000-8000-000000000140', 62, '2017-06-01', '898100000000121', '11111111121',
     null, null, 1, '3', 0, 0, 0, null);

-- The visits of the warehouse's file, each a sheet of its own (outcome keys: 11 done,
-- 12 refused), typed by the same agents.
create temporary table territory_visit (seq bigint, prof bigint, day timestamp, outcome bigint, household text,
                                        cns text, cpf text);
insert into territory_visit (seq, prof, day, outcome, household, cns, cpf) values
    (99001, 61, '2018-03-20 10:00', 11, 'aaaaaaaa-0000-4000-8000-000000000001', null, null),
    (99002, 3, '2018-01-10 10:00', 11, null, '898100000000100', null),
    (99003, 3, '2018-03-10 10:00', 11, null, '898100000000002', null),
    (99004, 3, '2018-01-01 10:00', 11, null, null, '11111111105'),
    (99005, 3, '2017-12-30 10:00', 12, null, '898100000000050', null),
    (99006, 3, '2017-10-01 10:00', 12, 'aaaaaaaa-0000-4000-8000-000000000007', null, null),
    (99007, 62, '2018-02-28 16:00', 11, null, '898100000000011', null),
    (99008, 3, '2018-03-02 10:00', 11, null, null, '11111111111'),
    (99011, 62, '2018-03-06 10:00', 11, null, null, '11111111121'),
    (99010, 62, '2018-03-05 10:00', 11, '2000002-aaaaaaaa-0000-4000-8000-000000000011', null, null),
    (99009, 3, '2018-03-15 10:00', 11, null, null, null);

insert into tb_cds_ficha_visita_domiciliar (co_seq_cds_ficha_visita_dom, co_unico_ficha, co_cds_prof, dt_ficha)
select v.seq, 'ficha-visita-territorio-' || v.seq, v.prof, v.day from territory_visit v;
insert into tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar,
                                      co_cds_visita_dom_desfecho, nu_cartao_sus, nu_cpf_cidadao, tp_cds_imovel,
                                      co_uuid_origem_fcd)
select v.seq, v.seq, v.outcome, v.cns, v.cpf, 41, v.household from territory_visit v;
drop table territory_visit;
