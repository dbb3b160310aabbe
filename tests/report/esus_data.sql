-- A small hand-made e-SUS data set for the visit query (report/query/sql/visit_original.sql), loaded
-- after esus_schema.sql into both a UTF8 and a LATIN1 database: the file is UTF-8 and
-- holds only characters LATIN1 has.
--
-- What the visit query returns per competence is in expected_rows/original/. Of
-- note in 2018-03: ANTÔNIO GONÇALVES has two active roles, so every visit counts
-- twice; JOÃO DA CONCEIÇÃO's 2018-03-06 is 2 + 1 from two occupation rows; MARIA
-- APARECIDA's 2018-03-07 is 2 + 4 from two people of that name; LÚCIA HELENA's sheet
-- has a time of day and she has an inactive second role; the team without a name
-- comes last. In 2018-04 one professional has no name.
--
-- Never in any result: PEDRO ALVES (his only role is inactive), a sheet without
-- visits (2018-03-20) and a sheet without a date.
--
-- The order is that of the C and C.UTF-8 collations (by code point), so "EQUIPE
-- ÁGUA BRANCA" comes after "EQUIPE SAÚDE ...".
SET client_encoding = 'UTF8';

-- EQUIPE RURAL is inactive; the query does not look at that.
insert into tb_equipe (co_seq_equipe, nu_ine, no_equipe, st_ativo) values
    (1, '0000000001', 'EQUIPE SAÚDE DA FAMÍLIA CENTRO', 1),
    (2, '0000000002', 'ESF VILA SÃO JOSÉ', 1),
    (3, '0000000003', 'EQUIPE ÁGUA BRANCA', 1),
    (4, '0000000004', null, 1),
    (5, '0000000005', 'EQUIPE RURAL', 0);

-- People 2 and 3 share a name; person 8 has none.
insert into tb_pessoa_fisica (co_ator, nu_cns, no_pessoa_fisica) values
    (1, '700000000000001', 'JOÃO DA CONCEIÇÃO'),
    (2, '700000000000002', 'MARIA APARECIDA'),
    (3, '700000000000003', 'MARIA APARECIDA'),
    (4, '700000000000004', 'ANTÔNIO GONÇALVES'),
    (5, '700000000000005', 'LÚCIA HELENA'),
    (6, '700000000000006', 'PEDRO ALVES'),
    (7, '700000000000007', 'ANA BEATRIZ'),
    (8, '700000000000008', null),
    (9, '700000000000009', 'JOSÉ DA SILVA; FILHO'),
    (10, '700000000000010', E'RAIMUNDA\nNONATO'),
    (11, '700000000000011', 'CÍCERO ROMÃO');

-- Roles: person 4 has two active ones, person 5 an active and an inactive one,
-- person 6 only an inactive one.
insert into tb_ator_papel (co_seq_ator_papel, co_ator) values
    (1, 1), (2, 2), (3, 3), (4, 4), (5, 4), (6, 5), (7, 5), (8, 6), (9, 7), (10, 8),
    (11, 9), (12, 10), (13, 11);

insert into tb_papel (co_ator_papel, st_ativo) values
    (1, 1), (2, 1), (3, 1), (4, 1), (5, 1), (6, 1), (7, 0), (8, 0), (9, 1), (10, 1),
    (11, 1), (12, 1), (13, 1);

-- Professional rows: person 1 twice in team 1 (two occupations), person 4 in teams
-- 1 and 2.
insert into tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, co_unico_cds_prof) values
    (1, '700000000000001', '0000000001', '515105', 'prof-1'),
    (2, '700000000000001', '0000000001', '322255', 'prof-2'),
    (3, '700000000000002', '0000000001', '515105', 'prof-3'),
    (4, '700000000000003', '0000000001', '515105', 'prof-4'),
    (5, '700000000000004', '0000000001', '515105', 'prof-5'),
    (6, '700000000000004', '0000000002', '515105', 'prof-6'),
    (7, '700000000000005', '0000000003', '515105', 'prof-7'),
    (8, '700000000000006', '0000000002', '515105', 'prof-8'),
    (9, '700000000000007', '0000000001', '515105', 'prof-9'),
    (10, '700000000000008', '0000000001', '515105', 'prof-10'),
    (11, '700000000000011', '0000000004', '515105', 'prof-11'),
    (12, '700000000000009', '0000000005', '515105', 'prof-12'),
    (13, '700000000000010', '0000000005', '515105', 'prof-13');

-- Sheets with the number of visits each records; visit n of sheet s has the key
-- s * 100 + n.
create temporary table sheet (id bigint, prof bigint, dt_ficha timestamp, visits int);
insert into sheet (id, prof, dt_ficha, visits) values
    (1, 1, '2018-03-05', 3),
    (2, 2, '2018-03-06', 2),
    (3, 1, '2018-03-06', 1),
    (4, 3, '2018-03-07', 2),
    (5, 4, '2018-03-07', 4),
    (6, 3, '2018-03-02', 1),
    (7, 5, '2018-03-08', 2),
    (8, 6, '2018-03-09', 1),
    (9, 7, '2018-03-05 14:30', 5),
    (10, 8, '2018-03-05', 3),
    (11, 11, '2018-03-12', 1),
    (12, 11, '2018-03-13', 2),
    (13, 9, '2018-03-01', 1),
    (14, 1, '2018-03-20', 0),
    (15, 1, null, 1),
    (16, 1, '2017-03-05', 2),
    (17, 9, '2018-04-02', 2),
    (18, 9, '2018-04-03', 1),
    (19, 10, '2018-04-01', 3),
    (20, 6, '2018-04-04', 1),
    (21, 12, '2018-05-10', 2),
    (22, 13, '2018-05-11', 1);

insert into tb_cds_ficha_visita_domiciliar
    (co_seq_cds_ficha_visita_dom, co_unico_ficha, co_cds_prof, dt_ficha)
select id, 'ficha-' || id, prof, dt_ficha from sheet;

insert into tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar)
select id * 100 + n, id from sheet, generate_series(1, visits) as n;

drop table sheet;
