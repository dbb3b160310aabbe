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
insert into tb_cds_prof (co_seq_cds_prof, nu_cns, nu_ine, nu_cbo_2002, nu_cnes, co_unico_cds_prof) values
    (1, '700000000000001', '0000000101', '515105', '2000001', 'prof-1'),
    (2, '700000000000091', '0000000101', '322255', '2000002', 'prof-2'),
    (3, '700000000000002', '0000000101', '515140', '2000001', 'prof-3'),
    (4, '700000000000003', '0000000101', '515105', '2000002', 'prof-4'),
    (5, '700000000000004', '0000000101', '225142 ', '2000001', 'prof-5'),
    (6, '700000000000004', '0000000102', '515105', '2000002', 'prof-6'),
    (7, '700000000000005', '0000000103', '515140', '-', 'prof-7'),
    (8, '700000000000006', '0000000102', '515105', '2000002', 'prof-8'),
    (9, '700000000000007', '0000000101', '322255', '2000001', 'prof-9'),
    (10, '700000000000011', '0000000104', '515105', null, 'prof-10'),
    (11, '700000000000009', '0000000105', '515105', '2000001', 'prof-11'),
    (12, '700000000000010', '0000000105', '515105', '2000001', 'prof-12'),
    (13, '700000000000008', '0000000101', '515105', '2000001', 'prof-13'),
    (14, '700000000000099', '0000000101', '515105', '2000001', 'prof-14');

-- The units: CNES 2000001 has an old deactivated row, 2000002 two active rows (the
-- newer names it). The CNES of a professional row is its unit's; JOÃO DA CONCEIÇÃO's
-- two rows name two units and two occupations with three visits each in 2018-03: the
-- smaller code wins both ties. Row 7's unit is "-": ÁGUA BRANCA has no unit.
insert into tb_unidade_saude (co_seq_unidade_saude, nu_cnes, no_unidade_saude, st_ativo) values
    (1, '2000001', 'UBS CENTRO ANTIGA', 0),
    (2, '2000001', 'UBS CENTRO', 1),
    (3, '2000002', 'UBS VILA ANTIGA', 1),
    (4, '2000002', 'UBS VILA SÃO JOSÉ', 1);

-- The lookups of the groupings, keyed apart from their codes. The property type
-- "01" is written with a leading zero, and " 77 " is a code the dictionary lacks.
insert into tb_cds_turno (co_cds_turno, no_cds_turno, no_identificador) values
    (21, 'MANHÃ', '1'), (22, 'TARDE', '2'), (23, 'NOITE', '3');
insert into tb_sexo (co_sexo, no_sexo, sg_sexo, no_identificador) values
    (31, 'MASCULINO', 'M', '0'), (32, 'FEMININO', 'F', '1'), (33, 'INDETERMINADO', 'I', '4');
insert into tb_cds_tipo_imovel (co_cds_tipo_imovel, no_cds_tipo_imovel, no_identificador) values
    (41, 'DOMICÍLIO', '01'), (42, 'COMÉRCIO', '2'), (43, 'PONTO ESTRATÉGICO', '4'), (45, 'DESCONHECIDO', ' 77 ');
insert into tb_cds_visita_dom_motivo (co_cds_visita_dom_motivo, no_cds_visita_dom_motivo, no_identificador) values
    (51, 'CADASTRAMENTO/ATUALIZAÇÃO', '1'), (52, 'VISITA PERIÓDICA', '29'), (53, 'GESTANTE', '5'),
    (55, 'PESSOA COM DIABETES', '12'), (56, 'PESSOA COM HIPERTENSÃO', '11'), (58, 'RECÉM-NASCIDO', '07');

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

-- What the PEC's report groups a visit by, from its number n on the sheet: the shift
-- (n % 4: morning, afternoon, night, none), the sex (n % 3: M, F, and I or none by the
-- sheet), the property type (n % 5: 01, 2, 4, 77, none), the birth date (n % 6: none,
-- 3 months before the day, 4 years 11 months before, the 60th birthday on the day,
-- after the day, 85 years before), shared (n % 3: yes, no, none) and the motives (n %
-- 4: none; registration; pregnant woman, diabetes and hypertension; newborn and
-- periodic visit).
insert into tb_cds_visita_domiciliar (co_seq_cds_visita_domiciliar, co_cds_ficha_visita_domiciliar,
                                      co_cds_visita_dom_desfecho, nu_cartao_sus, nu_cpf_cidadao,
                                      co_cds_turno, co_sexo, tp_cds_imovel, dt_nascimento, st_acompanhada_outro_prof)
select id * 100 + n, id,
       case when n <= refused then 12
            when n <= refused + absent then 13
            when n <= refused + absent + unknown then null
            else 11 end,
       case when n <= identified and n % 2 = 1 then '898000000000' || lpad(n::text, 3, '0')
            when n > identified and n % 3 = 0 then '   ' end,
       case when n <= identified and n % 2 = 0 then lpad(n::text, 11, '0')
            when n > identified and n % 3 = 1 then '-' end,
       (array[21, 22, 23, null])[n % 4 + 1],
       (array[31, 32, case when id % 2 = 0 then 33 end])[n % 3 + 1],
       (array[41, 42, 43, 45, null])[n % 5 + 1],
       date_trunc('day', dt_ficha) - (array[null, interval '3 months', interval '4 years 11 months',
                                            interval '60 years', interval '-1 day', interval '85 years'])[n % 6 + 1],
       (array[1, 0, null])[n % 3 + 1]
from sheet, generate_series(1, visits) as n;

insert into rl_cds_visita_dom_motivo (co_cds_visita_domiciliar, co_cds_visita_dom_motivo)
select k.co_seq_cds_visita_domiciliar, m.motivo
from tb_cds_visita_domiciliar k
join (values (1, 51), (2, 53), (2, 55), (2, 56), (3, 58), (3, 52)) as m(resto, motivo)
    on m.resto = k.co_seq_cds_visita_domiciliar % 100 % 4;

drop table sheet;
