#pragma once

// Which stock figure the size and colour matrix of an article shows.
enum class ArticoloTaglieColoriTipo { disponibilitaContabile, esistenza, disponibilita };
