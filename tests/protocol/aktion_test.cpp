#include "protocol/aktion.h"

#include <gtest/gtest.h>

#include <string>

namespace pelkon {
namespace {

TEST(Aktionsarten, JederNameFindetSeinenTypUndZurueck) {
  for (const Aktionsart& a : aktionsarten) {
    EXPECT_EQ(aktionstyp(a.name), a.typ) << a.name;
    const Aktion aktion(a.name, "t", 3, true);
    EXPECT_EQ(aktion.name(), a.name);
    EXPECT_EQ(aktion.typ, a.typ);
    EXPECT_EQ(aktion.art().name, a.name);
  }
}

// A type the model made up keeps its name for the step's text; case and spaces count.
TEST(Aktionsarten, FremdeNamenBleibenWieGeschrieben) {
  for (const std::string& name : {std::string("warten"), std::string("Klick"), std::string("klick "),
                                  std::string("unbekannt"), std::string("kli\0ck", 6)}) {
    const Aktion a(name);
    EXPECT_EQ(a.typ, Aktionstyp::unbekannt) << name;
    EXPECT_EQ(a.name(), name);
    EXPECT_FALSE(a.art().antwortet);
    EXPECT_FALSE(a.art().ohneFenster);
  }
  EXPECT_NE(Aktion("warten"), Aktion("wartet"));
}

}  // namespace
}  // namespace pelkon
