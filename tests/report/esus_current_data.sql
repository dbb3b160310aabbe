-- A small hand-made data set of the current e-SUS schema for the visit query, loaded
-- after esus_current_schema.sql into both a UTF8 and a LATIN1 database: the file is
-- UTF-8 and holds only characters LATIN1 has. Each pitfall of real databases has a
-- row here; what the query returns per competence is in expected_rows/current/.
--
-- Never in any result: PEDRO ALVES (his only role is inactive), LUIZ SEM PAPEL (no
-- role at all), a sheet whose CNS no professional ever had, a sheet without visits
-- (2018-03-20) and a sheet without a date.
--
-- The order is that of the C and C.UTF-8 collations (by code point), so "EQUIPE
-- ÁGUA BRANCA" comes after "EQUIPE SAÚDE ...".
SET client_encoding = 'UTF8';

-- Several rows per INE; the report names each INE by one of them, an active row
-- first, then the newest:
--   0000000101: an old deactivated row beside the current one: "... CENTRO";
--   0000000102: two active rows: the newer, "ESF VILA SÃO JOSÉ";
--   0000000103: only deactivated rows: the newer, "EQUIPE ÁGUA BRANCA";
--   0000000104: an active row without a name beats a newer deactivated one: NULL,
--               listed last;
--   0000000105: one row, deactivated: still named.
insert into tb_equipe (co_seq_equipe, nu_ine, no_equipe, st_ativo) values
    (1, '0000000101', 'EQUIPE CENTRO ANTIGA', 0),
    (2, '0000000101', 'EQUIPE SAÚDE DA FAMÍLIA CENTRO', 1),
    (3, '0000000102', 'ESF VILA VELHA', 1),
    (4, '0000000103', 'EQUIPE RIBEIRINHA', 0),
    (5, '0000000104', null, 1),
    (6, '0000000105', 'EQUIPE RURAL', 0),
    (7, '0000000102', 'ESF VILA SÃO JOSÉ', 1),
    (8, '0000000103', 'EQUIPE ÁGUA BRANCA', 0),
    (10, '0000000104', 'EQUIPE DESATIVADA', 0);

-- Present in 5.x, read by nothing.
insert into tb_ator (co_seq_ator) values (1), (2), (3);

-- Professionals 2 and 3 share a name. Professional 1 has an empty social name,
-- professional 4 a social name (shown instead of the civil one).
insert into tb_prof (co_seq_prof, nu_cns, no_civil_profissional, no_social_profissional) values
    (1, '700000000000001', 'JOÃO DA CONCEIÇÃO', ''),
    (2, '700000000000002', 'MARIA APARECIDA', null),
    (3, '700000000000003', 'MARIA APARECIDA', null),
    (4, '700000000000004', 'ANTÔNIO CARLOS GONÇALVES', 'ANTÔNIA GONÇALVES'),
    (5, '700000000000005', 'LÚCIA HELENA', null),
    (6, '700000000000006', 'PEDRO ALVES', null),
    (7, '700000000000007', 'ANA BEATRIZ', null),
    (8, '700000000000008', 'LUIZ SEM PAPEL', null),
    (9, '700000000000009', 'JOSÉ DA SILVA; FILHO', null),
    (10, '700000000000010', E'RAIMUNDA\nNONATO', null),
    (11, '700000000000011', 'CÍCERO ROMÃO', '');

-- Professional 1 had the CNS ...091 before his current one; as on real databases,
-- the history holds the current CNS too.
insert into tb_prof_historico_cns (co_seq_prof_historico_cns, co_prof, nu_cns) values
    (1, 1, '700000000000091'),
    (2, 1, '700000000000001'),
    (3, 4, '700000000000004');

-- Roles: professional 4 has two active ones, professional 5 an active and an
-- inactive one, professional 6 only an inactive one, professional 8 none.
insert into tb_ator_papel (co_seq_ator_papel, co_prof, st_ativo, no_tipo_ator_papel) values
    (1, 1, 1, 'LOTACAO'), (2, 2, 1, 'LOTACAO'), (3, 3, 1, 'LOTACAO'), (4, 4, 1, 'LOTACAO'),
    (5, 4, 1, 'LOTACAO'), (6, 5, 1, 'LOTACAO'), (7, 5, 0, 'LOTACAO'), (8, 6, 0, 'LOTACAO'),
    (9, 7, 1, 'LOTACAO'), (11, 9, 1, 'LOTACAO'), (12, 10, 1, 'LOTACAO'), (13, 11, 1, 'LOTACAO');

insert into tb_lotacao (co_ator_papel, co_prof, co_equipe, co_unidade_saude, co_cbo, dt_desativacao_lotacao) values
    (1, 1, 2, 1, 1, null), (2, 2, 2, 1, 1, null), (3, 3, 2, 1, 1, null), (4, 4, 2, 1, 1, null),
    (5, 4, 7, 1, 1, null), (6, 5, 8, 1, 1, null), (7, 5, 8, 1, 1, '2017-12-31'),
    (8, 6, 7, 1, 1, '2017-12-31'), (9, 7, 2, 1, 1, null), (11, 9, 6, 1, 1, null),
    (12, 10, 6, 1, 1, null), (13, 11, 5, 1, 1, null);

-- Professional rows of the sheets: professional 1 under his old and his current
-- CNS, professional 4 in teams 101 and 102; row 14 has a CNS nobody had.
insert into tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, co_unico_cds_prof) values
    (1, '700000000000001', '0000000101', '515105', 'prof-1'),
    (2, '700000000000091', '0000000101', '515105', 'prof-2'),
    (3, '700000000000002', '0000000101', '515105', 'prof-3'),
    (4, '700000000000003', '0000000101', '515105', 'prof-4'),
    (5, '700000000000004', '0000000101', '515105', 'prof-5'),
    (6, '700000000000004', '0000000102', '515105', 'prof-6'),
    (7, '700000000000005', '0000000103', '515105', 'prof-7'),
    (8, '700000000000006', '0000000102', '515105', 'prof-8'),
    (9, '700000000000007', '0000000101', '515105', 'prof-9'),
    (10, '700000000000011', '0000000104', '515105', 'prof-10'),
    (11, '700000000000009', '0000000105', '515105', 'prof-11'),
    (12, '700000000000010', '0000000105', '515105', 'prof-12'),
    (13, '700000000000008', '0000000101', '515105', 'prof-13'),
    (14, '700000000000099', '0000000101', '515105', 'prof-14');

-- The outcomes, keyed apart from their codes so that a key is never taken for a code.
insert into tb_cds_visita_dom_desfecho (co_cds_visita_dom_desfecho, no_cds_visita_dom_desfecho, no_identificador) values
    (11, 'VISITA REALIZADA', '1'),
    (12, 'VISITA RECUSADA', '2'),
    (13, 'AUSENTE', '3');

-- Sheets with the number of visits each records; visit n of sheet s has the key
-- s * 100 + n. Of its visits, the first `refused` were refused, the next `absent`
-- found nobody, the next `unknown` have no outcome, and the rest were done; the first
-- `identified` name the citizen (by CNS when n is odd, by CPF when even), and the
-- others name nobody in the ways sheets do (NULL, blanks, "-").
create temporary table sheet (id bigint, prof bigint, dt_ficha timestamp, visits int,
                              refused int, absent int, unknown int, identified int);
insert into sheet (id, prof, dt_ficha, visits, refused, absent, unknown, identified) values
    (1, 1, '2018-03-05', 3, 0, 1, 0, 2),          -- with sheet 2: one line of 5
    (2, 2, '2018-03-05', 2, 0, 0, 1, 2),          -- typed under the old CNS
    (3, 2, '2018-03-06', 1, 0, 0, 0, 1),
    (4, 3, '2018-03-07', 2, 1, 0, 0, 0),          -- with sheet 5: two namesakes, one line of 6
    (5, 4, '2018-03-07', 4, 0, 2, 0, 4),
    (6, 5, '2018-03-08', 2, 0, 0, 0, 1),          -- two active roles: counted once
    (7, 6, '2018-03-09', 1, 0, 1, 0, 0),
    (8, 8, '2018-03-09', 3, 0, 0, 0, 3),          -- inactive role only: never
    (9, 7, '2018-03-05 14:30', 5, 2, 1, 1, 3),    -- times of day: with sheet 20, one line of 7 on the day
    (10, 10, '2018-03-12', 1, 0, 0, 0, 1),        -- team without a name: last
    (11, 10, '2018-03-13', 2, 0, 0, 0, 0),
    (12, 9, '2018-03-01', 1, 1, 0, 0, 0),         -- nothing but a refusal all month
    (13, 13, '2018-03-02', 2, 0, 0, 0, 0),        -- no role: never
    (14, 14, '2018-03-02', 1, 0, 0, 0, 0),        -- unknown CNS: never
    (15, 1, '2018-03-20', 0, 0, 0, 0, 0),
    (16, 1, null, 1, 0, 0, 0, 0),
    (17, 1, '2017-03-05', 2, 0, 0, 0, 0),
    (18, 11, '2018-05-10', 2, 0, 0, 0, 2),
    (19, 12, '2018-05-11', 1, 0, 0, 0, 0),
    (20, 7, '2018-03-05 08:15', 2, 0, 0, 0, 0),
    -- The edges of the twelve months to March 2018 (April 2017 to March 2018), across
    -- a year and the two daylight-saving nights of São Paulo: on 2017-10-15 its clocks
    -- went from 00:00 to 01:00, so 00:30 never happened there; on 2018-02-18 they went
    -- back from 00:00 to 23:00, so 23:30 of the 17th happened twice. The sheets' times
    -- have no zone, and each visit stays in the month of its sheet's date.
    (21, 1, '2017-03-31 23:59:59', 1, 0, 0, 0, 0),
    (22, 1, '2017-04-01 00:00', 1, 0, 0, 0, 0),
    (23, 1, '2017-10-15 00:30', 2, 0, 0, 0, 0),
    (24, 1, '2017-12-31 23:59:59', 1, 0, 0, 0, 0),
    (25, 1, '2018-01-01 00:00', 1, 0, 0, 0, 0),
    (26, 1, '2018-02-17 23:30', 3, 0, 0, 0, 0);

insert into tb_cds_ficha_visita_domiciliar
    (co_seq_cds_ficha_visita_dom, co_unico_ficha, co_cds_prof, dt_ficha)
select id, 'ficha-' || id, prof, dt_ficha from sheet;

insert into tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar,
                                      co_cds_visita_dom_desfecho, nu_cartao_sus, nu_cpf_cidadao)
select id * 100 + n, id,
       case when n <= refused then 12
            when n <= refused + absent then 13
            when n <= refused + absent + unknown then null
            else 11 end,
       case when n <= identified and n % 2 = 1 then '898000000000' || lpad(n::text, 3, '0')
            when n > identified and n % 3 = 0 then '   ' end,
       case when n <= identified and n % 2 = 0 then lpad(n::text, 11, '0')
            when n > identified and n % 3 = 1 then '-' end
from sheet, generate_series(1, visits) as n;

drop table sheet;
