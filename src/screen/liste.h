#pragma once
// Whether and how one element of a window is listed: the facts the listing needs of it, typed and read in
// one request, and the listing's rules as functions of them alone.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rolle.h"
#include "platform/zugang.h"
#include "screen/teil.h"

namespace pelkon {

struct Fakten {
  Rollenwert rolle;
  Unterrolle unterrolle = Unterrolle::keine;
  std::string name;  // the first of title, description, placeholder and help that is not empty
  std::string wert;  // a number as the platform writes it, a switch as 1 or 0
  Rechteck rahmen;
  bool fokus = false;
  std::optional<bool> aktiv;  // none where the program does not say
  std::vector<Element> kinder;
};

// The facts of an element in one request; an element that cannot be read has no role and no name.
Fakten faktenVon(Zugang& z, const Element& el);

// The texts inside an element, asked only where its name comes from them.
using KindText = std::function<std::string()>;

// How an element the walk examines is listed; none when it is not. `inZeile`: it lies in a row or cell,
// whose name already holds its text. `kinderInZeile` turns true when it is such a row or cell itself.
std::optional<Teil> gelistet(const Element& el, const Fakten& f, bool inZeile, const KindText& kindText,
                             bool& kinderInZeile);

// An element as it reads now, whatever its role (see Bild::nochmal); none when it has no role.
std::optional<Teil> wieJetzt(const Element& el, const Fakten& f, const KindText& kindText);

}  // namespace pelkon
