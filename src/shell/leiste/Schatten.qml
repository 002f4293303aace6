import QtQuick

// The bar's shadow drawn as stacked translucent rounded rectangles, so it needs no OpenGL effect:
// black at 22 %, blurred over about 16 points, 6 points down. Each layer reaches a little further
// out and is chosen so the layers together follow a Gaussian fall-off.
Item {
    id: schatten
    property real radius: 24
    readonly property real staerke: 0.22
    readonly property real sigma: 6
    readonly property var weiten: [18, 15, 12, 9, 6, 3, 0, -3, -6]

    function ziel(d) {  // shadow density at distance d outside the edge
        // erfc approximation (Abramowitz and Stegun 7.1.26), good to 1e-7
        const x = d / (sigma * Math.SQRT2)
        const t = 1 / (1 + 0.3275911 * Math.abs(x))
        const y = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))))
        const erfc = y * Math.exp(-x * x)
        return staerke * 0.5 * (x >= 0 ? erfc : 2 - erfc)
    }
    function deckung(i) {
        const innen = 1 - ziel(weiten[i] - 1.5)
        const aussen = i === 0 ? 1 : 1 - ziel(weiten[i - 1] - 1.5)
        return 1 - innen / aussen
    }

    Repeater {
        model: schatten.weiten.length
        Rectangle {
            required property int index
            readonly property real w: schatten.weiten[index]
            x: -w; y: 6 - w
            width: schatten.width + 2 * w
            height: schatten.height + 2 * w
            radius: Math.max(0, schatten.radius + w)
            color: Qt.rgba(0, 0, 0, schatten.deckung(index))
            antialiasing: true
        }
    }
}
