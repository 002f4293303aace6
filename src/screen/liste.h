#pragma once
// The listing of a snapshot, as functions of the snapshot's typed tree alone: whether and how each element
// is listed, the parts that scroll, the terminals met, the menu commands.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/schnappschuss.h"
#include "screen/teil.h"

namespace pelkon {

// The texts inside an element, asked only where its name comes from them.
using KindText = std::function<std::string()>;

// How an element the walk examined is listed; none when it is not. `kinderInZeile` turns true when it is a
// row or cell whose name holds the texts inside it.
std::optional<Teil> gelistet(const Knoten& k, const KindText& kindText, bool& kinderInZeile);

// An element as it reads now, whatever its role (see Bild::nochmal); none when it has no role.
std::optional<Teil> wieJetzt(const Knoten& k, const KindText& kindText);

struct Liste {
  std::vector<Teil> teile;
  std::vector<Rechteck> rollbar;     // the parts of the window that scroll, where they show
  std::vector<Element> terminale;    // never listed, nothing inside them either
  std::vector<Befehl> menue;
};
Liste liste(const Schnappschuss& s);

// The listing's decisions while a snapshot is read.
class Listenordnung : public Ordnung {
 public:
  bool listet(const Knoten& k, const std::function<std::string()>& kindText, bool& kinderInZeile) override;
  std::string menuetitel(const std::string& roh) override;
};

}  // namespace pelkon
