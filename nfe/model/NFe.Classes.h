// The NF-e document model: one invoice held in memory as a tree of plain
// objects, one class per group of the NF-e XML layout (versions 2.0 to 4.0 and
// the IBS/CBS/IS groups of the tax reform).
//
// Conventions of every class of the tree:
// - fields are public and bear the name of the XML element or attribute that
//   fills them; texts hold the parser's UTF-8 text, currency fields the
//   four-decimal fixed-point value, dates the date-time value (0: no date),
//   coded fields one-byte enumerations;
// - a new object is zero-filled (empty texts, 0 numbers and dates,
//   enumerations at their first member) except for the few defaults the
//   classes state next to their fields;
// - every group is owned by its parent, created with it and never missing;
//   every repeating group is an owning list (TNFeLista over TDFeObjectList)
//   that frees its items with itself; nothing in the tree is shared.
//
// The model does no input, output, validation or computation: the NF-e reader
// fills it and the import reads it.
#pragma once

#include "NFe.Classes.Cobr.h"
#include "NFe.Classes.Det.h"
#include "NFe.Classes.Documento.h"
#include "NFe.Classes.Ide.h"
#include "NFe.Classes.InfAdic.h"
#include "NFe.Classes.Pag.h"
#include "NFe.Classes.Participantes.h"
#include "NFe.Classes.Total.h"
#include "NFe.Classes.Transp.h"
#include "ProcNFe.h"
#include "Signature.h"

namespace nfe::model {

// The document root.
class TNFe {
public:
    TinfNFe infNFe;
    TIde ide;
    TEmit emit;
    TAvulsa avulsa;
    TDest dest;
    TRetirada retirada;
    TEntrega entrega;
    TDetCollection det;
    TTotal total;
    TTransp transp;
    TCobr cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic infAdic;
    TExporta exporta;
    TCompra compra;
    Tcana cana;
    TSignature Signature;
    TProcNFe procNFe;  // the authorisation protocol
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;

    // Both addresses start in Brazil ("BRASIL", 1058).
    TNFe();
};

}  // namespace nfe::model
