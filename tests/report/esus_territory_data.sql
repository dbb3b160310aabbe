-- The territory of the warehouse's database (loaded after esus_warehouse_data.sql):
-- households, their families and the people registered in them, and the visits that
-- name them, with the traps coverage must not fall into. Identities (app household
-- identities, CNS, CPF) are this file's own, so that the warehouse's other visits name
-- none of them. The expected coverage of 2018-03 and 2018-01 is in
-- tests/report/query/CoverageStatement_live_test.cpp, worked out from the comments.
SET client_encoding = 'UTF8';

insert into tb_dim_tipo_saida_cadastro (co_seq_dim_tipo_saida_cadastro, nu_identificador, ds_dim_tipo_saida_cadastro,
                                        co_ordem) values
    (1, '-', 'Não informado', 3), (2, '136', 'Mudança de território', 2), (3, '135', 'Óbito', 1);

-- Households: a row per version of a registration, the versions of one household
-- sharing its origin (an app identity, a UUID). Property type keys: 2 is "01" (a
-- dwelling), 4 is "5" (a school). Teams 2 (CENTRO) and 3 (VILA SÃO JOSÉ); agents 4
-- (MARIA APARECIDA), 6 (PEDRO ALVES), 7 (AGENTE DO APLICATIVO).
insert into tb_fat_cad_domiciliar (co_seq_fat_cad_domiciliar, nu_uuid_ficha, nu_uuid_ficha_origem, st_recusa_cadastro,
                                   co_dim_tipo_imovel, co_dim_profissional, co_dim_unidade_saude, co_dim_equipe,
                                   co_dim_tempo, co_dim_cbo, qt_morador, nu_micro_area, st_ativo) values
    -- 1: registered, then updated twice, the last time by another agent who wrote the
    -- micro-area without its zero; a fourth version after March does not count then.
    (101, 'ficha-d-101', 'aaaaaaaa-0000-4000-8000-000000000001', 0, 2, 4, 2, 2, 20170110, 2, 3, '01', 1),
    (102, 'ficha-d-102', 'aaaaaaaa-0000-4000-8000-000000000001', 0, 2, 4, 2, 2, 20170615, 2, 3, '01', 1),
    (103, 'ficha-d-103', 'aaaaaaaa-0000-4000-8000-000000000001', 0, 2, 6, 2, 2, 20171120, 2, 4, '1', 1),
    (104, 'ficha-d-104', 'aaaaaaaa-0000-4000-8000-000000000001', 0, 2, 4, 2, 2, 20180410, 2, 4, '02', 1),
    -- 2: its one family moved out.
    (201, 'ficha-d-201', 'aaaaaaaa-0000-4000-8000-000000000002', 0, 2, 4, 2, 2, 20170301, 2, 2, '2', 1),
    -- 3: refused; 4: a school; 8: no longer active; 9: registered after March.
    (301, 'ficha-d-301', 'aaaaaaaa-0000-4000-8000-000000000003', 1, 2, 4, 2, 2, 20170301, 2, null, '2', 1),
    (401, 'ficha-d-401', 'aaaaaaaa-0000-4000-8000-000000000004', 0, 4, 4, 2, 2, 20170301, 2, null, '2', 1),
    (801, 'ficha-d-801', 'aaaaaaaa-0000-4000-8000-000000000008', 0, 2, 4, 2, 2, 20170301, 2, 1, '2', 0),
    (901, 'ficha-d-901', 'aaaaaaaa-0000-4000-8000-000000000009', 0, 2, 4, 2, 2, 20180405, 2, 1, '2', 1),
    -- 5: outside any micro-area ("FA"), reached through its residents only; 6: no
    -- micro-area at all, never reached.
    (501, 'ficha-d-501', 'aaaaaaaa-0000-4000-8000-000000000005', 0, 2, 4, 2, 2, 20170501, 2, 2, 'FA', 1),
    (601, 'ficha-d-601', 'aaaaaaaa-0000-4000-8000-000000000006', 0, 2, 4, 2, 2, 20170501, 2, 1, null, 1),
    -- 7: its identity written with the installation's CNES in front; the app's visit
    -- names it without.
    (701, 'ficha-d-701', '2000001-aaaaaaaa-0000-4000-8000-000000000007', 0, 2, 4, 2, 2, 20170501, 2, 1, '2', 1),
    -- 10: team 3's, reached by a paper visit to a resident, named by CNS.
    (1001, 'ficha-d-1001', 'aaaaaaaa-0000-4000-8000-000000000010', 0, 2, 7, 3, 3, 20170601, 2, 2, '3', 1),
    -- 11: team 3's too, reached by an app visit that prefixes its identity.
    (1101, 'ficha-d-1101', 'aaaaaaaa-0000-4000-8000-000000000011', 0, 2, 7, 3, 3, 20170601, 2, 1, '3', 1),
    -- 12: its family names its responsible by CNS, whom a visit names by CPF alone.
    (1201, 'ficha-d-1201', 'aaaaaaaa-0000-4000-8000-000000000012', 0, 2, 7, 3, 3, 20170601, 2, 1, '3', 1);

-- Families, each of one version of its household's registration. The family of
-- version 101 of household 1 is of an older version, and names nobody now.
insert into tb_fat_cad_dom_familia (co_seq_fat_cad_dom_familia, nu_uuid_ficha, co_dim_tempo, nu_cns_responsavel,
                                    st_mudou, co_fat_cad_domiciliar, nu_micro_area, qt_membro_familiar,
                                    co_fat_cidadao_pec, nu_cpf_responsavel) values
    (1, 'ficha-d-101', 20170110, '898100000000100', 0, 101, '01', 3, null, null),
    (2, 'ficha-d-103', 20171120, '898100000000001', 0, 103, '1', 4, null, null),
    (3, 'ficha-d-201', 20170301, '898100000000002', 1, 201, '2', 2, null, null),
    (4, 'ficha-d-501', 20170501, null, 0, 501, 'FA', 2, 9005, '11111111105'),
    (5, 'ficha-d-1001', 20170601, '898100000000010', 0, 1001, '3', 2, null, null),
    (6, 'ficha-d-1201', 20170601, '898100000000121', 0, 1201, '3', 1, null, null);

-- People. 5 (the responsible of household 5's family, by CPF) and 5b (a child of
-- that family, by CNS), outside any micro-area; 10r (the responsible of household
-- 10's family) and 10 (a member, named by CNS), in micro-area "03", that is 3; 11,
-- registered under two citizen rows (9001 and 9002) with one CPF, in micro-area 5 and
-- then "04"; 14, household 12's responsible, with a CNS and a CPF; 2 (moved out:
-- 136), 12 (dead: 135) and 13 (an inactive registration) are not registered any more.
insert into tb_fat_cad_individual (co_seq_fat_cad_individual, nu_uuid_ficha, nu_uuid_ficha_origem, st_recusa_cadastro,
                                   nu_cns, co_dim_profissional, co_dim_equipe, co_dim_tempo, nu_cns_responsavel,
                                   st_responsavel_familiar, co_dim_tipo_saida_cadastro, nu_micro_area,
                                   st_ficha_inativa, co_fat_cidadao_pec, co_fat_cidadao_pec_responsvl, nu_cpf_cidadao,
                                   nu_cpf_responsavel) values
    (1, 'ficha-i-5', 'bbbbbbbb-0000-4000-8000-000000000005', 0, null, 4, 2, 20170501, null, 1, 1, 'FA', 0, 9005,
     null, '11111111105', null),
    (2, 'ficha-i-5b', 'bbbbbbbb-0000-4000-8000-000000000050', 0, '898100000000050', 4, 2, 20170501, null, 0, 1, 'FA',
     0, 9050, null, null, '11111111105'),
    (3, 'ficha-i-10r', 'bbbbbbbb-0000-4000-8000-000000000100', 0, '898100000000010', 7, 3, 20170601, null, 1, 1, '03',
     0, 9100, null, null, null),
    (4, 'ficha-i-10', 'bbbbbbbb-0000-4000-8000-000000000101', 0, '898100000000011', 7, 3, 20170601,
     '898100000000010', 0, 1, '03', 0, 9101, null, null, null),
    (5, 'ficha-i-11a', 'bbbbbbbb-0000-4000-8000-000000000110', 0, null, 4, 2, 20170201, null, 1, 1, '5', 0, 9001,
     null, '11111111111', null),
    (6, 'ficha-i-11b', 'bbbbbbbb-0000-4000-8000-000000000111', 0, null, 4, 2, 20170801, null, 1, 1, '04', 0, 9002,
     null, '11111111111', null),
    (7, 'ficha-i-2', 'bbbbbbbb-0000-4000-8000-000000000020', 0, '898100000000002', 4, 2, 20170301, null, 1, 2, '2', 0,
     9020, null, null, null),
    (8, 'ficha-i-12', 'bbbbbbbb-0000-4000-8000-000000000120', 0, '898100000000120', 4, 2, 20170301, null, 1, 3, '2', 0,
     9120, null, null, null),
    (9, 'ficha-i-13', 'bbbbbbbb-0000-4000-8000-000000000130', 0, '898100000000130', 4, 2, 20170301, null, 1, 1, '2', 1,
     9130, null, null, null),
    (10, 'ficha-i-14', 'bbbbbbbb-0000-4000-8000-000000000140', 0, '898100000000121', 7, 3, 20170601, null, 1, 1, '3', 0,
     9140, null, '11111111121', null);

-- Visits that name households and people (outcome codes: 1 done, 2 refused), the
-- days chosen on either side of the month's edges and of 30, 60 and 90 days before
-- 31 March (1 March is 30 days before it, 28 February 31; 1 January 89, 30 December
-- 91) and, for January, of 30 days before 31 January (1 January is 30, 30 December 32).
create temporary table territory_visit (seq bigint, prof bigint, team bigint, day bigint, outcome text,
                                        household text, cns text, cpf text, citizen bigint);
insert into territory_visit (seq, prof, team, day, outcome, household, cns, cpf, citizen) values
    -- household 1 by its app identity
    (9001, 6, 2, 20180320, '1', 'aaaaaaaa-0000-4000-8000-000000000001', null, null, null),
    -- the responsible of household 1's older version: reaches nobody
    (9002, 4, 2, 20180110, '1', null, '898100000000100', null, null),
    -- household 2's family, which moved out, and its responsible, no longer registered
    (9003, 4, 2, 20180310, '1', null, '898100000000002', null, null),
    -- household 5's responsible by CPF (done), its child by CNS (refused)
    (9004, 4, 2, 20180101, '1', null, null, '11111111105', null),
    (9005, 4, 2, 20171230, '2', null, '898100000000050', null, null),
    -- household 7 by its identity without the CNES prefix, refused
    (9006, 4, 2, 20171001, '2', 'aaaaaaaa-0000-4000-8000-000000000007', null, null, null),
    -- household 10's member by CNS, on paper
    (9007, 7, 3, 20180228, '1', null, '898100000000011', null, null),
    -- person 11 under the citizen row of its first registration, with its CPF
    (9008, 4, 2, 20180302, '1', null, null, '11111111111', 9001),
    -- household 12's responsible by CPF alone, which the family does not name
    (9011, 7, 3, 20180306, '1', null, null, '11111111121', null),
    -- household 11 by its identity with a CNES prefix
    (9010, 7, 3, 20180305, '1', '2000002-aaaaaaaa-0000-4000-8000-000000000011', null, null, null),
    -- a visit that names nobody
    (9009, 4, 2, 20180315, '1', null, null, null, null);

insert into tb_fat_visita_domiciliar (co_seq_fat_visita_domiciliar, nu_uuid_ficha, co_dim_profissional, co_dim_equipe,
                                      co_dim_tempo, co_dim_cbo, co_dim_cds_tipo_origem, co_dim_desfecho_visita, nu_cns,
                                      nu_cpf_cidadao, co_fat_cidadao_pec, co_dim_tipo_imovel, co_uuid_origem_fcd)
select v.seq, 'ficha-dw-territorio-' || v.seq, v.prof, v.team, v.day, 2, case when v.household is null then 1 else 2 end,
       (select d.co_seq_dim_desfecho_visita from tb_dim_desfecho_visita d where d.nu_identificador = v.outcome),
       v.cns, v.cpf, v.citizen, 2, v.household
from territory_visit v;

drop table territory_visit;
