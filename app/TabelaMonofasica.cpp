/*
 * Defines the monophasic classification table as 95 entries of C-string pointers. Each legal-basis
 * text is written once as a constant and shared between entries by pointer, and every entry shares
 * the same two CST codes. TFProcessos walks the table in index order, running one UPDATE per entry
 * over its NCM range and the chosen period. Where ranges overlap, the later entry decides the MONO
 * flag and LEI text the rows finally hold. Texts that differ by a single character are distinct
 * constants, and each is written byte for byte to its own codes.
 */
#include "TabelaMonofasica.h"

namespace app {

namespace {

// Legal-basis texts as LEI stores them. Stored rows and reports already hold these
// exact bytes, stray blanks and slips included, so they are kept byte for byte.
constexpr const char* L1 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002";
// Only entry 2 uses it, for the single code 40169990 with flag "A".
constexpr const char* L2 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002 EX 03 EX 05";
// Entries 7 (73201000) and 16 (84139100) write it, both with flag "A"; L5 and L6 spell their Ex
// markers differently and stay separate constants.
constexpr const char* L3 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002 EX 01";
// Only entry 25 (84818099, "A") uses it; entry 63's code 84818092 is a different code, so neither
// replaces the other.
constexpr const char* L4 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002 EX 01 EX 02";
// "EX01" here has no blank, unlike L3's "EX 01"; entry 39 writes it to 85365090.
constexpr const char* L5 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002 EX01";
// Entry 40 writes it, with "A", to every code of 85391000–85391099.
constexpr const char* L6 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002 ex Ex 01";
// Entry 52 covers 40090000–40099999 with "A"; no other entry falls in that range, so nothing
// replaces what it writes.
constexpr const char* L7 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 1. Tubos de borracha vulcanizada não endurecida da posição 40.09, com acessórios, próprias para máquinas e veículos autopropulsados das posições 84.29, 8433.20, 8433.30.00, 8433.40.00, 8433.5, 87.01, 87.02, 87.03, 87.04, 87.05 e 87.06";
// Entry 53 covers 84310000–84319999, which holds the single codes of entries 22 (84314100) and 23
// (84314200); running later, it replaces their "S" and L1 with "A" and this text.
constexpr const char* L8 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 2. Partes da posição 84.31, reconhecíveis como exclusiva ou principalmente destinadas às máquinas e aparelhos das posições 84.29;";
// Entry 54 (84089090); that code lies outside entry 12's range 84082000–84082099, so no entry
// writes L1 to it first.
constexpr const char* L9 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 3. Motores do código 8408.90.90, próprios para máquinas dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00 e 8433.5;";
// Entry 55 (84122110), flag "A"; L10 to L20 each belong to exactly one entry, 55 to 65 in order.
constexpr const char* L10 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 4. Cilindros hidráulicos do código 8412.21.10, próprios para máquinas dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00 e 8433.5;";
// Entry 56 (84122190), the code next to entry 55's.
constexpr const char* L11 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 5. Outros motores hidráulicos de movimento retilíneo (cilindros) do código 8412.21.90, próprios para máquinas dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00 e 8433.5;";
// Entry 57 (84123110).
constexpr const char* L12 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 6. Cilindros pneumáticos do código 8412.31.10, próprios para produtos dos códigos 8701.20.00, 87.02 e 87.04;";
// Entry 58 (84136019), with "A".
constexpr const char* L13 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 7. Bombas volumétricas rotativas do código 8413.60.19, próprias para produtos dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00, 8433.5, 8701.20.00, 87.02 e 87.04;";
// Entry 59 (84148019); the neighbouring codes 84148021 and 84148022 keep "S" and L1 from entries
// 17 and 18.
constexpr const char* L14 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 8. Compressores de ar do código 8414.80.19, próprios para produtos dos códigos 8701.20.00, 87.02 e 87.04;";
// Entry 60, single code 84329000.
constexpr const char* L15 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 10. Partes classificadas no código 8432.90.00, de máquinas das posições 8432.40.00 e 8432.80.00;";
// Unlike its neighbours, this text has no blank between "2002." and "11."; entry 61 writes it as
// is to 84811000.
constexpr const char* L16 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002.11. Válvulas redutoras de pressão classificadas no código 8481.10.00, próprias para máquinas e veículos autopropulsados dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00, 8433.5, 87.01, 87.02, 87.03, 87.04, 87.05 e 87.06;";
// Entry 62 (84812090).
constexpr const char* L17 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 12. Válvulas para transmissões óleo-hidráulicas ou pneumáticas classificadas no código 8481.20.90, próprias para máquinas dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00 e 8433.5;";
// Entry 63 (84818092).
constexpr const char* L18 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 13. Válvulas solenóides classificadas no código 8481.80.92, próprias para máquinas e veículos autopropulsados das posições 84.29, 8433.20, 8433.30.00, 8433.40.00, 8433.5, 87.01, 87.02, 87.03, 87.04, 87.05 e 87.06;";
// Entry 64's range 84836010–84836019 lies past entry 30's upper bound 84835099, so no L1 entry
// overlaps it.
constexpr const char* L19 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 14. Embreagens de fricção do código 8483.60.1, próprias para máquinas dos códigos 84.29, 8433.20, 8433.30.00, 8433.40.00 e 8433.5;";
// Entry 65 (85011019); this text ends in a full stop, where L8 to L19 end in ";".
constexpr const char* L20 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 15. Outros motores de corrente contínua do código 8501.10.19, próprios para acionamento elétrico de vidros de veículos autopropulsados.";
// Entry 68 writes it to 22011000, but entry 70's range 22010000–22019999 contains that code and
// runs later, so after a full pass those rows hold L23.
constexpr const char* L21 =
    "Art. 58-I da Lei nº 10.833/03";
// L25 with a leading blank; entry 69 writes this form to 21069010, while entry 72 writes the
// unprefixed one to the 2203 codes.
constexpr const char* L22 =
    " Arts. 25 e 34 c/c Anexo III da Lei nº 13.097/2015;";
// Entry 70, over 22010000–22019999; it is the last entry to touch 22011000.
constexpr const char* L23 =
    "Arts. 25 e 34 c/c Anexo III da Lei nº 13.097/2015; exceto os Ex 01 e Ex 02 do código 22.01.10.00";
constexpr const char* L24 =
    " Arts. 25 e 34 c/c Anexo III da Lei nº 13.097/2015; exceto os Ex 01 e Ex 02 do código 22.02.90.00";
// Entry 72, over 22030000–22039999.
constexpr const char* L25 =
    "Arts. 25 e 34 c/c Anexo III da Lei nº 13.097/2015;";
// L27 behind the prefix "Código 201: "; entry 73 writes it over 30010000–30019999.
constexpr const char* L26 =
    "Código 201: Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";
// Shared by entries 74, 76–80, 82–84, 87–89, 92 and 95. Entry 74 ends at 30039055 and entry 75
// starts at 30039057, and entries 76 and 77 likewise leave 30049046 between them, so no entry
// writes those two codes.
constexpr const char* L27 =
    "Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";
// L27 with a leading blank, used only by entry 75 (30039057–30039999), so the adjoining ranges of
// entries 74 and 75 get texts that differ by that blank.
constexpr const char* L28 =
    " Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";
// L27 without the final ";"; entries 81, 85, 86, 90 and 91 write it, though entries 93 and 94
// later replace what 90 and 91 wrote.
constexpr const char* L29 =
    "Inciso I, “a”, do art. 1º da Lei nº 10.147/00";
// Only entry 93 uses it; that entry repeats entry 90's code 34011190 and, running later, leaves it
// with "A" and this text instead of "S" and L29.
constexpr const char* L30 =
    "Inciso I, “a”, do art. 1º da Lei nº 10.147/0 exceto ex01";
// L27 behind a ">"; only entry 94 uses it, and it likewise replaces entry 91's L29 on 34012010
// while keeping "S".
constexpr const char* L31 =
    ">Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";

// Every one of the 95 entries passes this as CST_E, so all rows in any range get "70".
constexpr const char* CstEntrada = "70";
// Likewise every entry's CST_S, so the table writes "04" to all rows it touches.
constexpr const char* CstSaida = "04";

}  // namespace

// Order matters: later entries overwrite earlier ones on the codes they share.
const std::array<RegraMonofasica, 95> TabelaMonofasica = {{
    {"40161010", "40161010", "S", CstEntrada, CstSaida, L1},  // 1
    {"40169990", "40169990", "A", CstEntrada, CstSaida, L2},  // 2
    {"68130000", "68139999", "S", CstEntrada, CstSaida, L1},  // 3
    {"70071100", "70071100", "S", CstEntrada, CstSaida, L1},  // 4
    {"70072100", "70072100", "S", CstEntrada, CstSaida, L1},  // 5
    {"70091000", "70091000", "S", CstEntrada, CstSaida, L1},  // 6
    {"73201000", "73201000", "A", CstEntrada, CstSaida, L3},  // 7
    {"83012000", "83012000", "S", CstEntrada, CstSaida, L1},  // 8
    {"83023000", "83023000", "S", CstEntrada, CstSaida, L1},  // 9
    {"84073390", "84073390", "S", CstEntrada, CstSaida, L1},  // 10
    {"84073490", "84073490", "S", CstEntrada, CstSaida, L1},  // 11
    {"84082000", "84082099", "S", CstEntrada, CstSaida, L1},  // 12
    {"84099100", "84099199", "S", CstEntrada, CstSaida, L1},  // 13
    {"84099900", "84099999", "S", CstEntrada, CstSaida, L1},  // 14
    {"84133000", "84133099", "S", CstEntrada, CstSaida, L1},  // 15
    {"84139100", "84139100", "A", CstEntrada, CstSaida, L3},  // 16
    {"84148021", "84148021", "S", CstEntrada, CstSaida, L1},  // 17
    {"84148022", "84148022", "S", CstEntrada, CstSaida, L1},  // 18
    {"84152000", "84152099", "S", CstEntrada, CstSaida, L1},  // 19
    {"84212300", "84212300", "S", CstEntrada, CstSaida, L1},  // 20
    {"84213100", "84213100", "S", CstEntrada, CstSaida, L1},  // 21
    {"84314100", "84314100", "S", CstEntrada, CstSaida, L1},  // 22
    {"84314200", "84314200", "S", CstEntrada, CstSaida, L1},  // 23
    {"84339090", "84339090", "S", CstEntrada, CstSaida, L1},  // 24
    {"84818099", "84818099", "A", CstEntrada, CstSaida, L4},  // 25
    {"84831000", "84831099", "S", CstEntrada, CstSaida, L1},  // 26
    {"84832000", "84832000", "S", CstEntrada, CstSaida, L1},  // 27
    {"84833000", "84833099", "S", CstEntrada, CstSaida, L1},  // 28
    {"84834000", "84834099", "S", CstEntrada, CstSaida, L1},  // 29
    {"84835000", "84835099", "S", CstEntrada, CstSaida, L1},  // 30
    {"85052000", "85052099", "S", CstEntrada, CstSaida, L1},  // 31
    {"85071000", "85071000", "S", CstEntrada, CstSaida, L1},  // 32
    {"85110000", "85119999", "S", CstEntrada, CstSaida, L1},  // 33
    {"85122000", "85122099", "S", CstEntrada, CstSaida, L1},  // 34
    {"85123000", "85123000", "S", CstEntrada, CstSaida, L1},  // 35
    {"85124000", "85124099", "S", CstEntrada, CstSaida, L1},  // 36
    {"85129000", "85129000", "S", CstEntrada, CstSaida, L1},  // 37
    {"85272000", "85272999", "S", CstEntrada, CstSaida, L1},  // 38
    {"85365090", "85365090", "A", CstEntrada, CstSaida, L5},  // 39
    {"85391000", "85391099", "A", CstEntrada, CstSaida, L6},  // 40
    {"85443000", "85443000", "S", CstEntrada, CstSaida, L1},  // 41
    {"87060000", "87060099", "S", CstEntrada, CstSaida, L1},  // 42
    {"87070000", "87079999", "S", CstEntrada, CstSaida, L1},  // 43
    {"87080000", "87089999", "S", CstEntrada, CstSaida, L1},  // 44
    {"90292010", "90292010", "S", CstEntrada, CstSaida, L1},  // 45
    {"90299010", "90299010", "S", CstEntrada, CstSaida, L1},  // 46
    {"90303921", "90303921", "S", CstEntrada, CstSaida, L1},  // 47
    {"90318040", "90318040", "S", CstEntrada, CstSaida, L1},  // 48
    {"90328920", "90328929", "S", CstEntrada, CstSaida, L1},  // 49
    {"91040000", "91040000", "S", CstEntrada, CstSaida, L1},  // 50
    {"94012000", "94012000", "S", CstEntrada, CstSaida, L1},  // 51
    {"40090000", "40099999", "A", CstEntrada, CstSaida, L7},  // 52
    {"84310000", "84319999", "A", CstEntrada, CstSaida, L8},  // 53
    {"84089090", "84089090", "A", CstEntrada, CstSaida, L9},  // 54
    {"84122110", "84122110", "A", CstEntrada, CstSaida, L10},  // 55
    {"84122190", "84122190", "A", CstEntrada, CstSaida, L11},  // 56
    {"84123110", "84123110", "A", CstEntrada, CstSaida, L12},  // 57
    {"84136019", "84136019", "A", CstEntrada, CstSaida, L13},  // 58
    {"84148019", "84148019", "A", CstEntrada, CstSaida, L14},  // 59
    {"84329000", "84329000", "A", CstEntrada, CstSaida, L15},  // 60
    {"84811000", "84811000", "A", CstEntrada, CstSaida, L16},  // 61
    {"84812090", "84812090", "A", CstEntrada, CstSaida, L17},  // 62
    {"84818092", "84818092", "A", CstEntrada, CstSaida, L18},  // 63
    {"84836010", "84836019", "A", CstEntrada, CstSaida, L19},  // 64
    {"85011019", "85011019", "A", CstEntrada, CstSaida, L20},  // 65
    {"40110000", "40119999", "S", CstEntrada, CstSaida, L1},  // 66
    {"40130000", "40139999", "S", CstEntrada, CstSaida, L1},  // 67
    {"22011000", "22011000", "S", CstEntrada, CstSaida, L21},  // 68
    {"21069010", "21069010", "S", CstEntrada, CstSaida, L22},  // 69
    {"22010000", "22019999", "S", CstEntrada, CstSaida, L23},  // 70
    {"22020000", "22029999", "S", CstEntrada, CstSaida, L24},  // 71
    {"22030000", "22039999", "S", CstEntrada, CstSaida, L25},  // 72
    {"30010000", "30019999", "S", CstEntrada, CstSaida, L26},  // 73
    {"30030000", "30039055", "S", CstEntrada, CstSaida, L27},  // 74
    {"30039057", "30039999", "S", CstEntrada, CstSaida, L28},  // 75
    {"30040000", "30049045", "S", CstEntrada, CstSaida, L27},  // 76
    {"30049047", "30049999", "S", CstEntrada, CstSaida, L27},  // 77
    {"30021010", "30021019", "S", CstEntrada, CstSaida, L27},  // 78
    {"30021020", "30021029", "S", CstEntrada, CstSaida, L27},  // 79
    {"30021030", "30021039", "S", CstEntrada, CstSaida, L27},  // 80
    {"30022010", "30022019", "S", CstEntrada, CstSaida, L29},  // 81
    {"30022020", "30022029", "S", CstEntrada, CstSaida, L27},  // 82
    {"30063010", "30063019", "S", CstEntrada, CstSaida, L27},  // 83
    {"30029020", "30029020", "S", CstEntrada, CstSaida, L27},  // 84
    {"30029092", "30029092", "S", CstEntrada, CstSaida, L29},  // 85
    {"30029099", "30029099", "S", CstEntrada, CstSaida, L29},  // 86
    {"30051010", "30051010", "S", CstEntrada, CstSaida, L27},  // 87
    {"30066000", "30066000", "S", CstEntrada, CstSaida, L27},  // 88
    {"33030000", "33079999", "S", CstEntrada, CstSaida, L27},  // 89
    {"34011190", "34011190", "S", CstEntrada, CstSaida, L29},  // 90
    {"34012010", "34012010", "S", CstEntrada, CstSaida, L29},  // 91
    {"96032100", "96032100", "S", CstEntrada, CstSaida, L27},  // 92
    {"34011190", "34011190", "A", CstEntrada, CstSaida, L30},  // 93
    {"34012010", "34012010", "S", CstEntrada, CstSaida, L31},  // 94
    {"96032100", "96032100", "S", CstEntrada, CstSaida, L27},  // 95
}};

}  // namespace app
