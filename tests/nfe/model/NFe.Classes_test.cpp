/*
 * Tests the NFe model tree. A new TNFe and its nested groups must start at the model defaults with
 * every list empty. Every repeating-group type must behave as the same owning list, and items must
 * be freed with their lists down the whole tree. Some small helpers are also checked: DefinirCFOP,
 * DefinirOrigComb, and key extraction from an infNFe Id. Several checks cast enumerators to int,
 * so any change in an enum's order or values fails here.
 */
#include "NFe.Classes.h"

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>

using namespace nfe::model;

// A new document has no version or Id yet.
TEST(TNFe, NewDocumentHoldsTheModelDefaults) {
    TNFe nfe;
    EXPECT_EQ(nfe.infNFe.versao, 0);
    EXPECT_EQ(nfe.infNFe.Id, "");

    // Issuer and recipient addresses default to the country name and code shown; the retirada and
    // entrega places do not.
    EXPECT_EQ(nfe.emit.enderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
    // The places are not addresses of the issuer or recipient and stay empty.
    EXPECT_EQ(nfe.retirada.xPais, "");
    EXPECT_EQ(nfe.entrega.cPais, 0);

    EXPECT_EQ(nfe.emit.CRT, crt3);
    // crt3 is the enumerator with value 2, so the default is pinned by value as well as by name.
    EXPECT_EQ(static_cast<int>(nfe.emit.CRT), 2);
    EXPECT_EQ(nfe.ide.indPag, ipVista);
    EXPECT_EQ(nfe.ide.tpNFDebito, tdNenhum);
    EXPECT_EQ(nfe.ide.gCompraGov.tpEnteGov, tcgNenhum);
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, tpgNenhum);
    EXPECT_EQ(nfe.total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_EQ(nfe.pag.vTroco, runtime::Currency{});
    EXPECT_EQ(nfe.procNFe.cStat, 0);
    EXPECT_EQ(nfe.Signature.URI, "");

    // Each repeating group of the document starts empty.
    const int counts[] = {
        nfe.det.Count(),          nfe.pag.Count(),
        nfe.autXML.Count(),       nfe.ide.NFref.Count(),
        nfe.ide.gPagAntecipado.Count(), nfe.cana.forDia.Count(),
        nfe.cana.deduc.Count(),   nfe.agropecuario.defensivo.Count(),
        nfe.transp.vol.Count(),   nfe.transp.reboque.Count(),
        nfe.cobr.dup.Count(),     nfe.infAdic.obsCont.Count(),
        nfe.infAdic.obsFisco.Count(), nfe.infAdic.procRef.Count(),
    };
    for (int count : counts) EXPECT_EQ(count, 0);
}

// NovoItem builds a detail item with every nested group at its default.
TEST(TNFe, NewItemHoldsTheWholeTreeAtItsDefaults) {
    TDetCollection det;
    TDetCollectionItem& item = det.NovoItem();

    EXPECT_EQ(item.prod.indEscala, ieNenhum);
    // ieNenhum has value 2.
    EXPECT_EQ(static_cast<int>(item.prod.indEscala), 2);
    EXPECT_EQ(item.prod.nItem, 0);
    EXPECT_EQ(item.prod.vProd, runtime::Currency{});
    EXPECT_EQ(item.prod.indBemMovelUsado, tieNenhum);
    // origComb is a pointer held by TComb; it is asserted non-null before the array below
    // dereferences it.
    ASSERT_NE(item.prod.comb.origComb, nullptr);
    const int counts[] = {
        item.prod.DI.Count(),  item.prod.detExport.Count(), item.prod.rastro.Count(),
        item.prod.med.Count(), item.prod.arma.Count(),      item.prod.NVE.Count(),
        item.prod.gCred.Count(), item.prod.comb.origComb->Count(),
    };
    for (int count : counts) EXPECT_EQ(count, 0);

    const TImposto& imposto = item.imposto;
    // The ICMS, IBS/CBS and nested credit and deferral groups all start at their empty members.
    EXPECT_EQ(imposto.ICMS.indDeduzDeson, 0);
    EXPECT_EQ(imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(imposto.ICMS.modBCST, mbcst0);
    EXPECT_EQ(imposto.IBSCBS.CST, cstNenhum);
    EXPECT_EQ(imposto.IBSCBS.gIBSCBS.gTribRegular.CSTReg, cstNenhum);
    EXPECT_EQ(imposto.IBSCBS.gCredPresOper.cCredPres, cpNenhum);
    EXPECT_EQ(imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM, tcpNenhum);
    EXPECT_EQ(imposto.IBSCBS.gIBSCBS.gCBS.gDif.pDif, 0);
}

TEST(TpagCollection, NewPaymentStartsAtTheMembersOfTheEmptyCode) {
    TpagCollection pag;
    TpagCollectionItem& item = pag.NovoItem();
    EXPECT_EQ(item.indPag, ipNenhum);
    // The card brand defaults to tbVazio, whose value is 255.
    EXPECT_EQ(static_cast<int>(item.tBand), 255);
    EXPECT_EQ(item.tBand, tbVazio);
    EXPECT_EQ(item.tPag, tpag01);
    EXPECT_EQ(item.vPag, runtime::Currency{});
    EXPECT_EQ(item.CNPJ, "");
}

// The reader empties the payment list of a layout 4.00 document without a
// "pag" group and keeps the change given: emptying must not touch vTroco.
TEST(TpagCollection, ChangeBelongsToTheListNotToItsItems) {
    TpagCollection pag;
    // FromScaled takes a raw scaled amount; equality below compares those amounts.
    pag.vTroco = runtime::Currency::FromScaled(50000);
    pag.NovoItem().vPag = runtime::Currency::FromScaled(100000);
    pag.NovoItem();
    // Clear drops the items only; vTroco is a field of the list itself.
    pag.Clear();
    EXPECT_EQ(pag.Count(), 0);
    EXPECT_EQ(pag.vTroco, runtime::Currency::FromScaled(50000));
}

// Every repeating group of the model must behave as the same owning list.
template <class TLista>
class ListaDoModelo : public ::testing::Test {};

using ListasDoModelo = ::testing::Types<
    TDetCollection, TautXMLCollection, TpagCollection, TNFrefCollection,
    TgPagAntecipadoCollection, TDICollection, TAdiCollection, TdetExportCollection,
    TRastroCollection, TMedCollection, TArmaCollection, TNVECollection,
    TCredPresumidoCollection, TorigCombCollection, TVolCollection, TLacresCollection,
    TReboqueCollection, TDupCollection, TobsContCollection, TobsFiscoCollection,
    TprocRefCollection, TForDiaCollection, TDeducCollection, TdefensivoCollection>;
// Runs each typed test once for every list type named above.
TYPED_TEST_SUITE(ListaDoModelo, ListasDoModelo);

TYPED_TEST(ListaDoModelo, NovoItemAppendsAnOwnedItemThatObterItemReturns) {
    TypeParam lista;
    // Model lists own what they hold.
    EXPECT_TRUE(lista.OwnsObjects());
    auto& primeiro = lista.NovoItem();
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_EQ(&lista.ObterItem(0), &primeiro);

    // A compare that calls every pair equal only sets the sorted flag, which the next append must
    // clear.
    lista.Sort([](const auto*, const auto*) { return 0; });
    auto& segundo = lista.NovoItem();
    EXPECT_FALSE(lista.IsSorted());  // appending clears the sorted flag
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(&lista.ObterItem(1), &segundo);

    // Index Count() and index -1 both raise the list error.
    EXPECT_THROW(lista.ObterItem(2), EListError);
    EXPECT_THROW(lista.ObterItem(-1), EListError);
}

namespace {
// Counts live instances in a static counter, which survives between tests and so is reset before
// use.
struct TItemContado {
    static inline int Vivos = 0;
    TItemContado() { ++Vivos; }
    ~TItemContado() { --Vivos; }
};
}  // namespace

TEST(TNFeLista, ItemsAreFreedWithTheirList) {
    TItemContado::Vivos = 0;
    {
        TNFeLista<TItemContado> lista;
        for (int i = 0; i < 3; ++i) lista.NovoItem();
        EXPECT_EQ(TItemContado::Vivos, 3);
        // Delete frees one item and Clear the rest; the two added afterwards are freed with the
        // list.
        lista.Delete(1);
        EXPECT_EQ(TItemContado::Vivos, 2);
        lista.Clear();
        EXPECT_EQ(TItemContado::Vivos, 0);
        lista.NovoItem();
        lista.NovoItem();
    }
    EXPECT_EQ(TItemContado::Vivos, 0);
}

// Run under AddressSanitizer this shows every nested item freed exactly once.
TEST(TNFe, DocumentWithItemsInEveryListIsFreedWhole) {
    // Fills every list, nested ones included, so that reset frees the whole tree at once.
    auto nfe = std::make_unique<TNFe>();
    nfe->ide.NFref.NovoItem().refNFe = "35000000000000000000000000000000000000000000";
    nfe->ide.gPagAntecipado.NovoItem();
    nfe->autXML.NovoItem();
    nfe->cana.forDia.NovoItem();
    nfe->cana.deduc.NovoItem();
    nfe->agropecuario.defensivo.NovoItem();
    for (int i = 0; i < 2; ++i) {
        TDetCollectionItem& det = nfe->det.NovoItem();
        det.prod.nItem = i + 1;
        TDICollectionItem& di = det.prod.DI.NovoItem();
        di.adi.NovoItem();
        di.adi.NovoItem();
        det.prod.detExport.NovoItem();
        det.prod.rastro.NovoItem();
        det.prod.med.NovoItem();
        det.prod.arma.NovoItem();
        det.prod.NVE.NovoItem();
        det.prod.gCred.NovoItem();
        det.prod.comb.origComb->NovoItem();
    }
    nfe->transp.vol.NovoItem().lacres.NovoItem();
    nfe->transp.reboque.NovoItem();
    nfe->cobr.dup.NovoItem();
    nfe->pag.NovoItem();
    nfe->infAdic.obsCont.NovoItem();
    nfe->infAdic.obsFisco.NovoItem();
    nfe->infAdic.procRef.NovoItem();

    EXPECT_EQ(nfe->det.ObterItem(1).prod.DI.ObterItem(0).adi.Count(), 2);
    // Deleting item 0 shifts the second item, nItem 2, down to index 0.
    nfe->det.Delete(0);
    EXPECT_EQ(nfe->det.ObterItem(0).prod.nItem, 2);
    nfe.reset();
}

TEST(TProd, DefinirCFOPStoresTheTextUnchanged) {
    // Texts with a dot, spaces, a letter O or nothing at all each replace the previous CFOP as
    // they are.
    for (const std::string texto : {"5102", "5.102", " 5102 ", "51O2", ""}) {
        TProd prod;
        prod.CFOP = "6102";
        prod.DefinirCFOP(texto);
        EXPECT_EQ(prod.CFOP, texto);
    }
}

TEST(TComb, DefinirOrigCombPutsTheGivenListInPlace) {
    TComb comb;
    comb.origComb->NovoItem().cUFOrig = 35;  // freed when the list is replaced

    auto nova = std::make_unique<TorigCombCollection>();
    nova->NovoItem().cUFOrig = 41;
    TorigCombCollection* enderecoDaNova = nova.get();
    // The moved list is taken over as it is, and the same object is then reachable through
    // origComb.
    comb.DefinirOrigComb(std::move(nova));
    ASSERT_EQ(comb.origComb.get(), enderecoDaNova);
    ASSERT_EQ(comb.origComb->Count(), 1);
    EXPECT_EQ(comb.origComb->ObterItem(0).cUFOrig, 41);

    comb.DefinirOrigComb(nullptr);  // the group is never left without a list
    EXPECT_EQ(comb.origComb.get(), enderecoDaNova);
}

// Each case gives an Id, the key ChaveAcessoDoId must return, and the exact key. The exact key is
// present only for a bare key or for a key after "NFe" in either case. An extra, missing or
// non-digit character, or a prefix that is not letters, gives no exact key.
TEST(ChaveAcessoDoId, DropsAPrefixOfLettersOnlyAndGivesAnExactKeyOnlyWhereTheIdHoldsItWhole) {
    const std::string chave = "35240512345678000190550010000000011000000019";
    struct Caso {
        std::string Id;
        std::string Chave;
        std::optional<std::string> Exata;
    };
    const Caso casos[] = {
        {"NFe" + chave, chave, chave},
        {chave, chave, chave},  // written without its prefix: the key itself
        {"nfe" + chave, chave, chave},
        {chave + "7", chave, std::nullopt},
        {"NFe" + chave + "7", chave, std::nullopt},
        {"Fe" + chave, chave.substr(1), std::nullopt},  // the "N" lost: three letters no more
        {"NFe" + chave.substr(1), chave.substr(1), std::nullopt},
        {"N1e" + chave, chave, std::nullopt},
        {"NFe" + chave.substr(0, 43) + "x", chave.substr(0, 43) + "x", std::nullopt},
        {"NFe12", "12", std::nullopt},
        {"NFe", "", std::nullopt},
        {"NF", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ChaveAcessoDoId(c.Id), c.Chave) << c.Id;
        EXPECT_EQ(ChaveAcessoExataDoId(c.Id), c.Exata) << c.Id;
    }
}
